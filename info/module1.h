#pragma once

#include "info/info.h"

#include <cstdint>

// The request procedure behind the information menu. ShowInfo stores the
// entry for its code in the module's slots and hands what they hold to the
// information window's shower: a seam that the main window installs together
// with its menu, so this stays free of any toolkit. A request with nothing
// installed fails an assertion in debug builds.

namespace Module1
{

// Called by ShowInfo with the caption and text it has just stored: create
// the information window from them if none is open (an open one keeps its
// own), then show it without blocking. The entry views the slots, which the
// next request overwrites: a window copies what it keeps.
using InfoWindowShower = void (*)(const InfoEntry &Entry);
void InstallInfoWindow(InfoWindowShower shower);

// Code is an information code; ShowInfo(InfoCode(InfoKind::About)) names a
// kind, and any code beyond the kinds gives the error entry.
void ShowInfo(const std::int16_t &Code);

} // namespace Module1
