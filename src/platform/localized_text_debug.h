// A developer aid for checking layouts in every language: the last one created steps the language
// forward on P and back on O; each one moves its label with the arrow keys (moveSpeed units a
// second) and sideways on U and I (moveSpeed × spacingMult).
#pragma once

#include "platform/localized_text.h"

namespace ZQ::Platform {

class LocalizedTextDebug : public LocalizedText {
public:
    explicit LocalizedTextDebug(UIText* label);
    ~LocalizedTextDebug() override;

    float moveSpeed = 100;
    float spacingMult = 1;
    static LocalizedTextDebug* instance;

    void Update(float dt) override;
    // The frame step with the keys given (tests); Update reads SDL's keyboard.
    struct Keys {
        bool p = false, o = false, left = false, right = false, up = false, down = false, u = false, i = false;
    };
    void Step(float dt, const Keys& held);

private:
    Keys _last;
};

}  // namespace ZQ::Platform
