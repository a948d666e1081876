#include "info/module1.h"

#include "info/info.h"

namespace Module1
{

std::u16string InfoCaption;
std::u16string InfoText;

namespace
{
InfoWindowShower installedShower = nullptr;
}

void InstallInfoWindow(InfoWindowShower shower)
{
    installedShower = shower;
}

void ShowInfo(const std::int16_t &Code)
{
    const InfoEntry entry = InfoFor(Code);
    InfoCaption = entry.Caption;
    InfoText = entry.Text;
    if (installedShower != nullptr)
        installedShower();
}

} // namespace Module1
