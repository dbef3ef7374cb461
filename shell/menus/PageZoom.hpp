#pragma once
// Page zoom is one setting for the whole shell: a factor chosen from ten steps, stored in the
// application's settings and applied to every web view but the hidden runners.
#include "platform/Defaults.hpp"
#include "shell/QuorinWebView.hpp"

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace quorin {

class WindowManager;

namespace menus {

inline constexpr std::string_view zoomKey = "quorin.zoom";
inline constexpr std::array<double, 10> zoomSteps{0.75, 0.85, 0.9, 1.0, 1.1, 1.2, 1.35, 1.5, 1.75, 2.0};

// The step nearest to the factor; of two equally near steps the smaller.
double nearestZoomStep(double factor);
// The step `delta` steps from the stored zoom (0 for never stored), kept within the steps.
double steppedZoom(double stored, int delta);

class PageZoom {
  public:
    PageZoom(Defaults& defaults, WindowManager& windows) : defaults(defaults), windows(windows) {}

    // The stored factor; 0 when none was stored.
    double stored();
    // The factor pages show: the stored one, or 1.0.
    double factor();

    void setZoom(double factor);
    void stepZoom(int delta);
    // Sets the page zoom of the view, or of every web view but the runners and then tells
    // `applied`.
    void applyZoom(const std::shared_ptr<QuorinWebView>& view = nullptr);

    // After the zoom of every view changed: the title bars re-place their window buttons.
    std::vector<std::function<void()>> applied;

  private:
    Defaults& defaults;
    WindowManager& windows;
};

} // namespace menus
} // namespace quorin
