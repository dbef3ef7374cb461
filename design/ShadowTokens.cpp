/*
 * Holds the shadow recipes as function-local statics, each made on its first call and returned by
 * const reference, so callers share one object and must copy it to change it. A pair lists its
 * light layers first and its dark ones second. A layer reads as horizontal offset, vertical
 * offset, blur, spread, colour and whether it is inset. The elevations from raised on hold drops
 * alone, and tokenPair adds the edge in front of them.
 */
#include "design/ShadowTokens.hpp"

namespace quorin::QuorinTokens::Shadow {

// No offset and no blur with a spread of 1 makes a crisp one-point ring.
const ShadowPair& hairline() {
    static const ShadowPair pair{{ShadowLayer{0, 0, 0, 1, RGBA{74, 47, 44, 0.07}, false}},
                                 {ShadowLayer{0, 0, 0, 1, RGBA{255, 240, 230, 0.07}, false}}};
    return pair;
}

// An inset layer moved down by 1 shows as a bright line along the top inside, and the second layer
// is a ring. In dark the highlight drops from 0.9 to 0.06 and the ring turns from black to white.
const ShadowPair& edge() {
    static const ShadowPair pair{{ShadowLayer{0, 1, 0, 0, RGBA{255, 255, 255, 0.9}, true},
                                  ShadowLayer{0, 0, 0, 1, RGBA{0, 0, 0, 0.06}, false}},
                                 {ShadowLayer{0, 1, 0, 0, RGBA{255, 255, 255, 0.06}, true},
                                  ShadowLayer{0, 0, 0, 1, RGBA{255, 255, 255, 0.08}, false}}};
    return pair;
}

// The two schemes need not have the same number of layers: light has four here and dark three,
// without the offset-free blur.
const ShadowPair& control() {
    static const ShadowPair pair{{ShadowLayer{0, 1, 0, 0, RGBA{255, 255, 255, 0.27}, true},
                                  ShadowLayer{0, 0, 0, 1, RGBA{74, 47, 44, 0.075}, false},
                                  ShadowLayer{0, 0, 1, 0, RGBA{74, 47, 44, 0.018}, false},
                                  ShadowLayer{0, 1, 3, -1, RGBA{74, 47, 44, 0.024}, false}},
                                 {ShadowLayer{0, 1, 0, 0, RGBA{255, 240, 230, 0.021}, true},
                                  ShadowLayer{0, 0, 0, 1, RGBA{255, 240, 230, 0.068}, false},
                                  ShadowLayer{0, 1, 3, -1, RGBA{0, 0, 0, 0.15}, false}}};
    return pair;
}

// Two inset layers with opposite offsets, 1 and -1, give a light top edge and a darker bottom one.
// No layer has a positive spread, so this recipe has no ring.
const ShadowPair& primary() {
    static const ShadowPair pair{{ShadowLayer{0, 1, 0, 0, RGBA{255, 255, 255, 0.066}, true},
                                  ShadowLayer{0, -1, 0, 0, RGBA{29, 24, 20, 0.075}, true},
                                  ShadowLayer{0, 0, 1, 0, RGBA{29, 24, 20, 0.054}, false},
                                  ShadowLayer{0, 3, 7, -3, RGBA{74, 47, 44, 0.165}, false}},
                                 {ShadowLayer{0, 1, 0, 0, RGBA{255, 255, 255, 0.135}, true},
                                  ShadowLayer{0, -1, 0, 0, RGBA{42, 23, 20, 0.075}, true},
                                  ShadowLayer{0, 3, 7, -3, RGBA{0, 0, 0, 0.21}, false}}};
    return pair;
}

// The same geometry serves both schemes; dark has higher alphas, 0.2 against 0.04, since black
// shows less on a dark ground.
const ShadowPair& raised() {
    static const ShadowPair pair{{ShadowLayer{0, 1, 1, 0, RGBA{0, 0, 0, 0.04}, false},
                                  ShadowLayer{0, 1, 3, 0, RGBA{0, 0, 0, 0.08}, false}},
                                 {ShadowLayer{0, 1, 1, 0, RGBA{0, 0, 0, 0.2}, false},
                                  ShadowLayer{0, 1, 3, 0, RGBA{0, 0, 0, 0.32}, false}}};
    return pair;
}

// The negative spread shrinks the wide drop by 6 on each side. Moved down 4, its bottom edge lies
// 2 inside the view's before the blur softens it.
const ShadowPair& resting() {
    static const ShadowPair pair{{ShadowLayer{0, 1, 2, 0, RGBA{0, 0, 0, 0.04}, false},
                                  ShadowLayer{0, 4, 12, -6, RGBA{0, 0, 0, 0.08}, false}},
                                 {ShadowLayer{0, 1, 2, 0, RGBA{0, 0, 0, 0.24}, false},
                                  ShadowLayer{0, 4, 12, -6, RGBA{0, 0, 0, 0.36}, false}}};
    return pair;
}

// Offset and spread cancel at the bottom, 8 - 8 = 0, so what shows below the view comes from the
// blur.
const ShadowPair& lifted() {
    static const ShadowPair pair{{ShadowLayer{0, 2, 4, 0, RGBA{0, 0, 0, 0.05}, false},
                                  ShadowLayer{0, 8, 20, -8, RGBA{0, 0, 0, 0.14}, false}},
                                 {ShadowLayer{0, 2, 4, 0, RGBA{0, 0, 0, 0.26}, false},
                                  ShadowLayer{0, 8, 20, -8, RGBA{0, 0, 0, 0.46}, false}}};
    return pair;
}

// The wide drop reaches 10 - 8 = 2 points below the view before blur.
const ShadowPair& floating() {
    static const ShadowPair pair{{ShadowLayer{0, 2, 6, -2, RGBA{0, 0, 0, 0.08}, false},
                                  ShadowLayer{0, 10, 28, -8, RGBA{0, 0, 0, 0.16}, false}},
                                 {ShadowLayer{0, 2, 6, -2, RGBA{0, 0, 0, 0.3}, false},
                                  ShadowLayer{0, 10, 28, -8, RGBA{0, 0, 0, 0.5}, false}}};
    return pair;
}

// The wide drop goes 18 - 14 = 4 points below and starts 14 inside the sides, so its weight falls
// downwards.
const ShadowPair& overlay() {
    static const ShadowPair pair{{ShadowLayer{0, 4, 12, -4, RGBA{0, 0, 0, 0.08}, false},
                                  ShadowLayer{0, 18, 44, -14, RGBA{0, 0, 0, 0.2}, false}},
                                 {ShadowLayer{0, 4, 12, -4, RGBA{0, 0, 0, 0.32}, false},
                                  ShadowLayer{0, 18, 44, -14, RGBA{0, 0, 0, 0.6}, false}}};
    return pair;
}

} // namespace quorin::QuorinTokens::Shadow
