#include "info/module1.h"

// A request before any window installed its shower: in a debug build this
// must stop with the assertion, not pass in silence.
int main()
{
    Module1::ShowInfo(InfoCode(InfoKind::Disclaimer));
    return 0;
}
