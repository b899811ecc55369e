// The robots (definition name and start position) that a scene places.
#pragma once

namespace ZRK {

class Scenario {
public:
    bool mChanged = false;
};

}  // namespace ZRK
