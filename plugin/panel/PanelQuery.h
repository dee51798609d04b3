// A question that another part of the process (the stand-in's terminal view) may send the
// panel window:
//
//   SendMessage(panel, PanelQuery::kState, capacity, (LParam)buffer)
//
// answers the lit lights as bits (kPlaying, kStereo, kMultiChannel) and copies the current
// mode's name into the wide-character buffer of `capacity` characters, cut to fit and ended
// by a zero.
#pragma once
#include "platform/window.h"

namespace PanelQuery {

constexpr unsigned kState = platform::WM_USER + 1;
constexpr platform::LResult kPlaying = 1;
constexpr platform::LResult kStereo = 2;
constexpr platform::LResult kMultiChannel = 4;

}  // namespace PanelQuery
