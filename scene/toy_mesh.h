// The triangulated shape of a toy, of a cached picture outline and of a bend object.
#pragma once

namespace ZRK {

class ToyMesh {
public:
};

}  // namespace ZRK
