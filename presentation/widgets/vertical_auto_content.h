#pragma once
// The content of a vertical scroll view over a long list of rows of varying height that keeps
// only the rows intersecting the view as objects; a generator sizes, makes, fills and takes
// back the rows. After each frame's updates the pass creates the rows that came into view and
// releases those that left it.
#include <map>
#include <string>

#include "engine/ui/rect_transform.h"

namespace ZarnModule::Utility {

class IAutoContentGenerator {
 public:
  virtual ~IAutoContentGenerator() = default;
  virtual void OnRelease(engine::RectTransform* row) = 0;
  virtual engine::RectTransform* OnInstantiate() = 0;
  virtual void OnUpdateItemInfo(int index, engine::RectTransform* row) = 0;
  virtual float GetTotalSize() = 0;
  virtual float GetSize(int index) = 0;
};

class VerticalAutoContent : public engine::Cloneable<VerticalAutoContent> {
 public:
  engine::Ref<engine::RectTransform> viewRectTransform;
  IAutoContentGenerator* Generator = nullptr;
  std::map<int, engine::Ref<engine::RectTransform>> createdObjects;
  float displayedMin = 0;
  float displayedMax = 0;

  void SetGenerator(IAutoContentGenerator* generator);
  void ClearCells();
  // The pass; a failure ends it with an exception line and the next frame tries again.
  virtual void UpdateItems();
  void NewItemAtStart(float viewMax);
  void DeleteItemAtStart();
  void NewItemAtEnd(float viewMin);
  void DeleteItemAtEnd();

  void OnCloned(const engine::CloneMap& map) override {
    viewRectTransform = map.MapRef(viewRectTransform);
    rect_ = {};
    for (auto& [index, row] : createdObjects) row = map.MapRef(row);
  }

 protected:
  void LateUpdate() override { UpdateItems(); }

 private:
  engine::Ref<engine::RectTransform> rect_;
  // The index the next row at the end takes while no row exists.
  int emptyIndex_ = 0;
  engine::RectTransform* ownRect();
  bool Pass(std::string& error);
  bool AddAtEnd(float viewMin, std::string& error);
  bool AddAtStart(float viewMax, std::string& error);
  bool Create(int index, float top, std::string& error);
  void ReleaseAll();
  void Seek(float viewMin);
};

}  // namespace ZarnModule::Utility
