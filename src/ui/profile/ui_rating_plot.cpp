/*
 * Draws a rating history as a row of bars, oldest on the left and the latest in gold, rebuilt from
 * nothing on each call.
 */
#include "ui/profile/ui_rating_plot.h"

#include <algorithm>

#include "ui/ui_style.h"

namespace ZQ::UI {

using namespace Platform;

UIRatingPlot::UIRatingPlot(std::string name) : UIImage(std::move(name)) {
    tint = Style::PANEL_INSET;
    cornerRadius = 12;
}

void UIRatingPlot::SetRatings(const std::vector<double>& all) {
    ClearChildren();
    // Keeps the latest MAX_BARS entries, or all of them when there are fewer.
    std::vector<double> ratings(all.end() - static_cast<std::ptrdiff_t>(std::min(all.size(), MAX_BARS)), all.end());
    _bars = ratings.size();
    if (ratings.empty()) return;
    auto [low, high] = std::minmax_element(ratings.begin(), ratings.end());
    // At least 1, so equal ratings do not divide by zero.
    const double span = std::max(*high - *low, 1.0);
    // Bars share the width, never wider than a twentieth of it.
    const float inner = size.y - 20, step = (size.x - 20) / static_cast<float>(std::max<std::size_t>(ratings.size(), 20));
    for (std::size_t i = 0; i < ratings.size(); ++i) {
        auto* bar = Add<UIImage>("Bar" + std::to_string(i));
        bar->SetAnchors({0, 1}, {0, 1});
        bar->pivot = {0, 1};
        // The lowest still shows a sliver, so every match has its bar.
        float h = 8 + (inner - 8) * static_cast<float>((ratings[i] - *low) / span);
        // With a height of 200, inner is 180: ratings 1000, 1050 and 1100 give heights 8, 94 and
        // 180. At a width of 700, step is 34 and each bar 30 wide.
        bar->size = {std::max(step - 4, 2.0f), h};
        bar->position = {10 + step * static_cast<float>(i), -10};
        bar->cornerRadius = 2;
        bar->tint = i + 1 == ratings.size() ? Style::GOLD : Style::TEXT_MUTED;
    }
}

}  // namespace ZQ::UI
