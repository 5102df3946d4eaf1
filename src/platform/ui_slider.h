// A horizontal slider: a track, its filled part and a knob; a press or drag sets the value from
// where the pointer is along the track.
#pragma once

#include "core/event.h"
#include "platform/ui_image.h"

namespace ZQ::Platform {

class UISlider : public UINode {
public:
    explicit UISlider(std::string name);

    float minValue = 0, maxValue = 1;
    float Value() const { return _value; }
    void SetValue(float v, bool notify = true);
    Core::Event<float> OnValueChanged;

    bool Interactive() const override { return true; }
    void OnPointerDown(Vec2 local) override { FromPointer(local); }
    void OnPointerDrag(Vec2 local, Vec2) override { FromPointer(local); }
    void Update(float dt) override;

private:
    void FromPointer(Vec2 local);
    UIImage* _track;
    UIImage* _fill;
    UIImage* _knob;
    float _value = 0;
};

}  // namespace ZQ::Platform
