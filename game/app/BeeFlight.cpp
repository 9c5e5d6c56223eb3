/*
 * Draws five random numbers and turns their remainders into the control points of two curves; the
 * second ends at -out, so the two moves cancel, such as 30 and then -30.
 */
#include "game/app/BeeFlight.h"

#include "engine/core/Random.h"

using namespace engine;

namespace game {

BeeFlight drawBeeFlight(float a, float b) {
    auto odd = [](long r) { return r % 2 == 1; };
    auto corner = [a, b](long r) {
        const Vec2 corners[4] = {{-a, b}, {a, b}, {a, -b}, {-a, -b}};
        return corners[r % 4];
    };
    Random& random = Random::shared();
    const long r1 = random.next();
    const long r2 = random.next();
    const long r3 = random.next();
    const Vec2 out{odd(r1) ? -a : a, 0};
    BeeFlight flight;
    flight.out = {{0, odd(r2) ? -b : b}, corner(r3), out};
    const long r4 = random.next();
    const long r5 = random.next();
    flight.back = {{0, odd(r4) ? -b : b}, corner(r5), -out};
    return flight;
}

}  // namespace game
