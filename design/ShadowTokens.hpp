#pragma once
// The named box-shadow recipes, built once on first read and shared afterwards.
// Edges and faces: hairline, edge, control, primary; elevations from raised to overlay.
#include "design/TokenTypes.hpp"

namespace quorin::QuorinTokens::Shadow {

const ShadowPair& hairline();
const ShadowPair& edge();
const ShadowPair& control();
const ShadowPair& primary();
const ShadowPair& raised();
const ShadowPair& resting();
const ShadowPair& lifted();
const ShadowPair& floating();
const ShadowPair& overlay();

} // namespace quorin::QuorinTokens::Shadow
