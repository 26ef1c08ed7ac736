#include "Tools/Service/GlassManager.h"

#include "LocalDb/UErrors.h"

namespace {
constexpr const char* kUnit = "Tools/Service/GlassManager";
}

TGlassManager::TGlassManager() { Update(); }

// No Linux desktop lets an application extend its frame into the client area.
void TGlassManager::Update() { enabled_ = false; }

void TGlassManager::ExtendFrame(QWidget&, int) {
  Assert(enabled_, "Glass must be Enabled", kUnit);
}

void TGlassManager::SetColorKey(QWidget&, const QColor&) {
  Assert(enabled_, "Glass must be Enabled", kUnit);
}

// Windows here are never layered, so there is nothing to take away.
void TGlassManager::ClearLayered(QWidget&) {}
