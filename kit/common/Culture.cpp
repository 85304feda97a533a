/*
 * Holds one process-wide culture, built as English on first use; SetCurrent assigns into it, so
 * references from Current() see the change.
 */
#include "kit/common/Culture.h"

#include <utility>

namespace Trellan {
namespace {
Culture& CurrentCulture() {
    static Culture culture = Culture::English();
    return culture;
}
} // namespace

const Culture& Culture::Current() { return CurrentCulture(); }
void Culture::SetCurrent(Culture culture) { CurrentCulture() = std::move(culture); }

} // namespace Trellan
