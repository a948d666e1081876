#pragma once

// Which platform the program runs on, asked of Qt once, after the
// application exists. Wayland leaves a window's place, size and focus to the
// compositor; the windows and the start ask here rather than Qt each time.
bool onWayland();
