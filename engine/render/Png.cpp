/*
 * Forwards to the writer that explains a failure in a string and turns that reason into one log
 * line.
 */
#include "engine/render/Png.h"

#include "engine/core/Log.h"
#include "engine/resources/Png.h"

namespace engine {

bool writePng(const std::string& path, const Image& image) {
    std::string why;
    if (writePng(path, image, why))
        return true;
    log("Screenshot: cannot write \"%s\": %s", path.c_str(), why.c_str());
    return false;
}

}  // namespace engine
