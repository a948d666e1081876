#pragma once

#include <QByteArray>

// Whether anything accepts a connection on the local X server of a display
// number (":0" is "0"), as libxcb would reach it: Linux's abstract socket
// first, then the file in /tmp/.X11-unix. Plain sockets, no xcb: it tells a
// display nobody serves from one whose server refused the program.
bool localX11ServerAnswers(const QByteArray &number);
