// A check box with a label. In a toggle group, turning one on turns the others off, and the one
// that is on cannot be turned off by a tap (unless the group allows none).
#pragma once

#include <vector>

#include "core/event.h"
#include "platform/ui_image.h"
#include "platform/ui_text.h"

namespace ZQ::Platform {

class UIToggleGroup;

class UIToggle : public UINode {
public:
    UIToggle(std::string name, std::string label, UIToggleGroup* group = nullptr);
    ~UIToggle() override;

    bool IsOn() const { return _on; }
    // notify false changes the state without raising OnValueChanged.
    void SetIsOn(bool on, bool notify = true);
    Core::Event<bool> OnValueChanged;
    UIText* Label() const { return _label; }
    // The group it belongs to; null for a lone toggle and once its group has ended.
    UIToggleGroup* Group() const { return _group; }

    bool Interactive() const override { return true; }
    void OnPointerUp(Vec2, bool inside) override;
    void Update(float dt) override;

private:
    friend class UIToggleGroup;
    UIToggleGroup* _group;
    UIImage* _box;
    UIImage* _check;
    UIText* _label;
    bool _on = false;
};

// A group may end before its toggles (a scene's group member and its tree of controls): it then
// lets them go, and they carry on as lone toggles.
class UIToggleGroup {
public:
    UIToggleGroup() = default;
    ~UIToggleGroup();
    UIToggleGroup(const UIToggleGroup&) = delete;
    UIToggleGroup& operator=(const UIToggleGroup&) = delete;

    bool allowSwitchOff = false;
    void Register(UIToggle* t) { _toggles.push_back(t); }
    void Unregister(UIToggle* t) { std::erase(_toggles, t); }
    void NotifyOn(UIToggle* on);
    UIToggle* ActiveToggle() const;

private:
    std::vector<UIToggle*> _toggles;
};

}  // namespace ZQ::Platform
