/*
 * Maps each named level to its shadow recipe: three levels pass their token through, and the other
 * five put the shared edge layers before their own.
 */
#include "design/ShadowLevels.hpp"

#include "design/ShadowTokens.hpp"

namespace quorin {

namespace {

// Works on a copy, since the edge token is shared. For raised, two edge layers and two drops give
// four in each scheme.
ShadowPair onEdge(const ShadowPair& elevation) {
    ShadowPair pair = QuorinTokens::Shadow::edge();
    pair.light.insert(pair.light.end(), elevation.light.begin(), elevation.light.end());
    pair.dark.insert(pair.dark.end(), elevation.dark.begin(), elevation.dark.end());
    return pair;
}

} // namespace

ShadowPair tokenPair(QuorinShadow level) {
    namespace Shadow = QuorinTokens::Shadow;
    switch (level) {
    case QuorinShadow::hairline:
        return Shadow::hairline();
    case QuorinShadow::control:
        return Shadow::control();
    case QuorinShadow::primary:
        return Shadow::primary();
    case QuorinShadow::raised:
        return onEdge(Shadow::raised());
    case QuorinShadow::resting:
        return onEdge(Shadow::resting());
    case QuorinShadow::lifted:
        return onEdge(Shadow::lifted());
    case QuorinShadow::floating:
        return onEdge(Shadow::floating());
    case QuorinShadow::overlay:
        return onEdge(Shadow::overlay());
    }
    // Reached just for a value outside the enumerators.
    return Shadow::hairline();
}

} // namespace quorin
