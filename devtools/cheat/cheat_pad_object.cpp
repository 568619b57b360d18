/*
 * Opens a cheat overlay on a message and fills it with tabs and views at the first opening. The
 * root asks its initializer for creators and turns each one into a pooled tab and a pooled view,
 * kept together as one record. A tab's toggle notifies the activator on the same object, which
 * sets the view active or inactive, so views are shown by switching toggles. Removal finds records
 * by key and hands both objects back to the pool, or destroys them if the pool no longer counts
 * them.
 */
#include "devtools/cheat/cheat_pad_object.h"

#include "devtools/cheat/gesture_detector.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/ui/graphics.h"
#include "foundation/startup/profile.h"
#include "presentation/services/omb_pool.h"

namespace {

// Gives the first match in the order of Descendants, or null; names are compared exactly, letter
// case included.
engine::GameObject* Named(engine::GameObject* root, const std::string& name) {
  for (auto* g : root->Descendants(true))
    if (g->name() == name) return g;
  return nullptr;
}

}  // namespace

// --- CheatPadTabView -------------------------------------------------------

void CheatPadTabView::Awake() {
  // Lookups run only for refs still unset, so ones assigned beforehand win. The toggle and the
  // activator must sit on this object, the title on a descendant.
  if (!toggle) toggle = gameObject()->GetComponent<engine::Toggle>();
  if (!toggleActivator) toggleActivator = gameObject()->GetComponent<ZarnModule::CheatPad::ToggleActivator>();
  if (!titleText)
    if (auto* t = Named(gameObject(), "title")) titleText = t->GetComponent<engine::UIText>();
}

// A ref still pointing into the source would make this copy change the source's title and toggle.
void CheatPadTabView::OnCloned(const engine::CloneMap& map) {
  titleText = map.MapRef(titleText);
  toggleActivator = map.MapRef(toggleActivator);
  toggle = map.MapRef(toggle);
}

void CheatPadTabView::Init(const std::string& title, engine::GameObject* activatorTarget, engine::ToggleGroup* group,
                           bool isOn) {
  if (auto* t = titleText.Get()) t->text = title;
  // The target goes in before the toggle is switched, so the change raised by SetIsOn already has
  // a view to act on.
  if (auto* a = toggleActivator.Get()) a->SetActivationObject(activatorTarget);
  if (auto* t = toggle.Get()) {
    t->SetGroup(group);
    t->SetIsOn(isOn);
  }
  transform().localScale = {1, 1, 1};
}

std::string CheatPadTabView::title() const { return titleText ? titleText->text : std::string(); }

namespace ZarnModule::CheatPad {

// --- ToggleActivator -------------------------------------------------------

void ToggleActivator::Awake() {
  toggle_ = gameObject()->GetComponent<engine::Toggle>();
  if (auto* t = toggle_.Get()) {
    // Removing the listener keyed by this first keeps a repeated Awake from leaving two of them.
    t->onValueChanged.RemoveListener(this);
    t->onValueChanged.AddListener([this](bool on) { OnValueChanged(on); }, this);
    // Applies the present state at once, because the event reports only later changes.
    OnValueChanged(t->isOn());
  }
}

void ToggleActivator::SetActivationObject(engine::GameObject* go) {
  activationObject = go;
  // Before Awake toggle_ is empty and the target is merely stored; Awake then applies the state to
  // it.
  if (auto* t = toggle_.Get()) OnValueChanged(t->isOn());
}

void ToggleActivator::OnValueChanged(bool on) {
  if (auto* go = activationObject.Get()) go->SetActive(on);
}

// --- PreserveSceneObject ---------------------------------------------------

void PreserveSceneObject::Awake() { engine::World::Current().DontDestroyOnLoad(gameObject()); }

// --- CheatPadObject --------------------------------------------------------

CheatPadObject::CheatPadObject() {
  // Handlers are matched by these strings, so a detector's bound message must be spelled the same.
  // The payload is ignored.
  OnMessage("OnGestureAccepted", [this](const std::any&) { OnGestureAccepted(); });
  OnMessage("OnClickClose", [this](const std::any&) { OnClickClose(); });
}

void CheatPadObject::OnCloned(const engine::CloneMap& map) {
  canvas = map.MapRef(canvas);
  toggleGroup = map.MapRef(toggleGroup);
  viewParent = map.MapRef(viewParent);
  canvasScaler = map.MapRef(canvasScaler);
}

void CheatPadObject::Awake() {
  auto* root = gameObject();
  // Parts that are not set are searched by child name. One that is missing stays null, and the
  // methods below test for that before use.
  if (!canvas) canvas = Named(root, "canvas");
  if (!toggleGroup)
    if (auto* g = Named(root, "tabs")) toggleGroup = g->GetComponent<engine::ToggleGroup>();
  if (!viewParent) viewParent = Named(root, "views");
  if (!canvasScaler) canvasScaler = root->GetComponent<engine::CanvasScaler>();
  if (auto* close = Named(root, "closeButton"))
    if (auto* b = close->GetComponent<engine::Button>()) b->onClick.push_back([this] { OnClickClose(); });
  // The pad's children wake once while it starts hidden.
  if (auto* c = canvas.Get()) {
    c->SetActive(true);
    c->SetActive(false);
  }
}

// Also false while a parent is inactive, whereas opening and closing look at the canvas's own
// flag.
bool CheatPadObject::IsActive() const { return canvas && canvas->activeInHierarchy(); }

void CheatPadObject::OnGestureAccepted() {
  if (!Ombrix::Profile::IsEnableCheat() || !canvas || canvas->activeSelf()) return;
  // Views are built at the first accepted opening, so a custom Initializer can be assigned up to
  // that moment.
  if (!isInitialized) Initialize();
  canvas->SetActive(true);
}

void CheatPadObject::OnClickClose() {
  if (canvas && canvas->activeSelf()) canvas->SetActive(false);
}

// The guard against a second build sits in OnGestureAccepted, not here.
void CheatPadObject::Initialize() {
  if (!Initializer) Initializer = std::make_shared<DefaultCheatPadInitializer>();
  const auto creators = Initializer->CheatPadViewCreators();
  for (const auto& creator : creators) {
    const auto again = Initializer->CheatPadViewCreators();
    const bool isOn = !again.empty() && again.front() == creator;
    AddCheatPadView(creator, std::nullopt, isOn);
  }
  if (auto* s = canvasScaler.Get()) {
    const auto [w, h] = Initializer->ReferenceScale();
    s->referenceResolution = {w, h};
  }
  // Switches the first tab on whatever isOn the loop passed. Creators are compared by pointer
  // there, and the default initializer makes new ones per call, which gives false.
  if (!cheatViewInfos.empty())
    if (auto* t = cheatViewInfos.front().tab.Get())
      if (t->toggle) t->toggle->SetIsOn(true);
  isInitialized = true;
}

void CheatPadObject::AddCheatPadView(const std::shared_ptr<ICheatPadViewCreator>& creator,
                                     const std::optional<std::string>& removeKey, bool isOn) {
  if (!creator) return;
  engine::GameObject* tabs = toggleGroup ? toggleGroup->gameObject() : gameObject();
  auto* tabObject = Pool::GetItem("CheatPadTabView", tabs);
  auto* tab = tabObject ? tabObject->GetComponent<CheatPadTabView>() : nullptr;
  if (!tab) {
    engine::Log::Error("CheatPadObject: no tab from the template \"CheatPadTabView\"");
    // A tab object without the component goes back too, or it would stay taken from the pool.
    if (tabObject) Pool::Abandon(tabObject);
    return;
  }
  const std::string prefab = creator->GetPrefabName();
  auto* view = Pool::GetItem(prefab);
  if (!view) {
    engine::Log::Error("CheatPadObject: no view from the template \"" + prefab + "\"");
    // The tab was already taken, so it is returned; the list holds only complete pairs.
    Pool::Abandon(tabObject);
    return;
  }
  if (auto* parent = viewParent.Get()) view->transform().SetParent(&parent->transform(), false);
  if (auto* rt = view->GetComponent<engine::RectTransform>()) {
    // Anchors on opposite corners with no size delta stretch the view over its parent: an 800 by
    // 600 parent gives an 800 by 600 view.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
  }
  view->transform().localScale = {1, 1, 1};
  // Hidden before Init, so that a view whose toggle is off stays hidden and the activator alone
  // brings it up.
  view->SetActive(false);
  tab->Init(creator->GetTabTitle(), view, toggleGroup.Get(), isOn);
  cheatViewInfos.push_back({removeKey, view, tab});
}

// Removes every record whose key equals the given one. Two empty optionals compare equal, so
// passing none removes the views that Initialize built.
void CheatPadObject::RemoveCheatPadView(const std::optional<std::string>& removeKey) {
  // Matches are copied first because the loop below erases from cheatViewInfos.
  std::vector<CheatViewInfo> gone;
  for (const auto& info : cheatViewInfos)
    if (info.removeKey == removeKey) gone.push_back(info);
  for (const auto& info : gone) {
    for (engine::GameObject* go : {info.tab ? info.tab->gameObject() : nullptr, info.view.Get()}) {
      if (!go) continue;
      // A copy that outlived a scene switch left the pool: it goes for good.
      if (Pool::IsOccupied(go)) Pool::Abandon(go);
      else engine::World::Current().Destroy(go);
    }
    std::erase_if(cheatViewInfos, [&](const CheatViewInfo& i) { return i.tab == info.tab && i.view == info.view; });
  }
}

// --- initializer and manager ----------------------------------------------

std::vector<std::shared_ptr<ICheatPadViewCreator>> DefaultCheatPadInitializer::CheatPadViewCreators() {
  // The order here is the order in which tabs are created, and the first becomes the one shown.
  return {std::make_shared<CheatViewCreator>(), std::make_shared<SolverViewCreator>(),
          std::make_shared<PlayRecordViewCreator>()};
}

}  // namespace ZarnModule::CheatPad
