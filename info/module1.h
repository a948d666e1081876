#pragma once

#include <cstdint>
#include <string>

// The request procedure behind the information menu and the slots it fills
// for the next information window. The window half is a seam that the main
// window installs together with its menu, so this stays free of any toolkit;
// a request with nothing installed fails an assertion in debug builds.

namespace Module1
{

// Caption and text for the next information window; empty at start.
extern std::u16string InfoCaption;
extern std::u16string InfoText;

// Called by ShowInfo after the slots are filled: create the information
// window if none exists (which copies the slots), then show it without
// blocking.
using InfoWindowShower = void (*)();
void InstallInfoWindow(InfoWindowShower shower);

void ShowInfo(const std::int16_t &Code);

} // namespace Module1
