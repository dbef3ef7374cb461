/*
 * Switches two of WebKit's runtime features, found by identifier in the engine's own feature list,
 * on one view's settings: keepAwake true turns both off, false turns both on.
 */
#include "platform/WebKitFeatures.hpp"

#include <array>
#include <string_view>

namespace quorin {
namespace {

constexpr std::array hiddenPageThrottlingFeatures{std::string_view("HiddenPageDOMTimerThrottling"),
                                                  std::string_view("PageVisibilityBasedProcessSuppression")};

void setFeature(WebKitSettings* settings, std::string_view identifier, bool enabled) {
    WebKitFeatureList* features = webkit_settings_get_all_features();
    for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
        WebKitFeature* feature = webkit_feature_list_get(features, i);
        if (identifier == webkit_feature_get_identifier(feature))
            webkit_settings_set_feature_enabled(settings, feature, enabled);
    }
    // The list is a reference of ours, while the features in it are borrowed, so none may be used
    // after this.
    webkit_feature_list_unref(features);
}

} // namespace

void setHiddenPageThrottling(WebKitSettings* settings, bool keepAwake) {
    for (const auto identifier : hiddenPageThrottlingFeatures)
        setFeature(settings, identifier, !keepAwake);
}

} // namespace quorin
