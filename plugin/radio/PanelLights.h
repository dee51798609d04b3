// The three indicator lights of a panel that shows the radio: 0 playing, 1 stereo,
// 2 multi-channel, and the name of the current mode beside them. The panel window implements
// it; without a panel nothing is lit.
#pragma once
#include <string>

class PanelLights {
public:
    virtual ~PanelLights() = default;
    virtual void SetLED(int index, bool on) = 0;
    virtual void SetModeName(const std::wstring& name) = 0;
};
