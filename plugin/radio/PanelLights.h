// The three indicator lights of a panel that shows the radio: 0 playing, 1 stereo,
// 2 multi-channel. The panel window implements it; without a panel nothing is lit.
#pragma once

class PanelLights {
public:
    virtual ~PanelLights() = default;
    virtual void SetLED(int index, bool on) = 0;
};
