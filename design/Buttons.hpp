#pragma once
// The native-look push button: a one-line pill of the kind's colours, with a hover effect, a
// soft token shadow, a press dip and a dimmed disabled look. It draws what ui::Button hands
// it; the action and what screen readers hear come from the button.
#include "design/TextStyles.hpp"
#include "ui/Button.hpp"
#include "ui/View.hpp"

namespace quorin {

enum class QuorinButtonKind { primary, secondary, ghost, destructive };
enum class QuorinButtonSize { small, medium, large };

struct QuorinButtonMetrics {
    TextStyle textStyle;
    double horizontalPadding;
    double minHeight;
};

struct QuorinButtonStyle {
    static constexpr double radius = 10;
    static constexpr double disabledOpacity = 0.45;
    static constexpr double pressScale = 0.96;

    QuorinButtonKind kind = QuorinButtonKind::secondary;
    QuorinButtonSize size = QuorinButtonSize::medium;
    // Fills the offered width with the label centred; otherwise hugs the label.
    bool fullWidth = false;

    static QuorinButtonMetrics metrics(QuorinButtonSize size);

    ui::View operator()(const ui::ButtonConfiguration& configuration) const;
};

namespace QuorinButton {
inline QuorinButtonStyle quorin(QuorinButtonKind kind, QuorinButtonSize size, bool fullWidth) {
    return {kind, size, fullWidth};
}
inline const QuorinButtonStyle primary{QuorinButtonKind::primary, QuorinButtonSize::medium, false};
inline const QuorinButtonStyle secondary{QuorinButtonKind::secondary, QuorinButtonSize::medium, false};
inline const QuorinButtonStyle ghost{QuorinButtonKind::ghost, QuorinButtonSize::medium, false};
inline const QuorinButtonStyle destructive{QuorinButtonKind::destructive, QuorinButtonSize::medium, false};
} // namespace QuorinButton

} // namespace quorin
