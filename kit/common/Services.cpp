#include "kit/common/Services.h"

namespace Trellan {

Services& Services::Instance() {
    static Services instance; // created on first use; thread-safe
    return instance;
}

} // namespace Trellan
