#include "devtools/autoplay/solver_handler.h"

bool SolverHandler::Init() {
  SolverManager::Instance().SetSolverHandler(&Instance());
  SolverManager::Instance().SetSheetHeader(std::make_shared<SolverSheetHeader>());
  return true;
}

bool PlayRecordHandler::Init() {
  PlayRecordManager::Instance().SetPlayRecordHandler(&Instance());
  PlayRecordManager::Instance().SetSheetHeader(std::make_shared<SheetHeader>());
  return true;
}
