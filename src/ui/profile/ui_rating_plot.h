// The rating's history as a small plot: one bar per rated match, oldest on the left, each as tall
// as its rating between the lowest and the highest shown, the last one gold.
#pragma once

#include <vector>

#include "platform/ui_image.h"

namespace ZQ::UI {

class UIRatingPlot : public Platform::UIImage {
public:
    static constexpr std::size_t MAX_BARS = 50;

    explicit UIRatingPlot(std::string name = "RatingPlot");
    void SetRatings(const std::vector<double>& ratings);
    std::size_t Bars() const { return _bars; }

private:
    std::size_t _bars = 0;
};

}  // namespace ZQ::UI
