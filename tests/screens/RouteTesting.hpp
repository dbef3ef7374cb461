/*
 * GoogleTest finds these overloads by argument-dependent lookup when an assertion on a route
 * fails, so they have to stay in the namespace of the route types and be included before the
 * assertions that compare them.
 */
#pragma once
// Routes printed by their paths in test failures.
#include "screens/FeatureRoute.hpp"
#include "screens/FrameRoute.hpp"
#include "screens/ScreenRoute.hpp"

#include <ostream>

namespace quorin {

inline void PrintTo(const FrameRoute& route, std::ostream* out) {
    *out << "FrameRoute(" << static_cast<int>(route.kind()) << ", \"" << route.text() << "\") "
         << route.path();
}

inline void PrintTo(const ScreenRoute& route, std::ostream* out) {
    *out << "ScreenRoute(" << static_cast<int>(route.kind()) << ", \"" << route.text() << "\")";
}

inline void PrintTo(const FeatureRoute& route, std::ostream* out) {
    *out << "FeatureRoute " << route.webPath();
}

} // namespace quorin
