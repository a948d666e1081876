#pragma once

class QMessageBox;
class QString;
class QWidget;

// The program's message box: the prompt, title "Corvenna!", an information
// icon and one OK button, application-modal.
void showMessage(QWidget *parent, const QString &prompt);

// A sink, when set, receives the box instead of its modal loop, so a widget
// test can read it without one.
using MessageSink = void (*)(QMessageBox &box);
void setMessageSink(MessageSink sink);
