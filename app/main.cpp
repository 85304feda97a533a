#include "engine/core/Runtime.h"
int main() {
    engine::Runtime rt;
    rt.RunFrames(1);
    return 0;
}
