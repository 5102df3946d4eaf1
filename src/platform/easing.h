// Easing curves of the animation facility: each maps progress 0..1 to an eased 0..1 (out-back
// overshoots on the way and still ends exactly at 1).
#pragma once

namespace ZQ::Platform {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine, OutBack };

float Evaluate(Ease ease, float t);

}  // namespace ZQ::Platform
