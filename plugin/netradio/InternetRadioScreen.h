// What the internet radio's two rows show.
#pragma once
#include <cstdint>

enum class InternetRadioScreen : std::int32_t {
    Normal = 0,
    Menu = 1,
    Options = 2,
    DownloadBusy = 3,
    DownloadDone = 4,
    SelectPlatform = 5,
    SelectCountry = 6,
};
