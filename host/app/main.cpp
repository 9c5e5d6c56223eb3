// `meadow-clinic`: the desktop window, or with --headless the scripted host for tests and bots.
#include <malloc.h>

#include <iostream>
#include <variant>

#include "engine/core/Log.h"
#include "host/common/GameHooks.h"
#include "host/common/Options.h"
#include "host/headless/HeadlessHost.h"
#ifndef MC_HEADLESS_ONLY
#include "host/desktop/DesktopHost.h"
#endif

int main(int argc, char** argv) {
    // Pictures come and go in buffers of megabytes: a fixed threshold keeps each in its own
    // mapping, handed back to the system when freed, where the allocator would otherwise raise it
    // after the first free and keep every later one in a heap that never shrinks.
    mallopt(M_MMAP_THRESHOLD, 512 * 1024);
    auto parsed = host::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (const std::string* error = std::get_if<std::string>(&parsed)) {
        std::cerr << "meadow-clinic: " << *error << "\n" << host::usage();
        return 2;
    }
    const host::Options& options = std::get<host::Options>(parsed);
    engine::LogBuffer::shared().setVerbose(options.verbose);
    host::GameHooks hooks = options.emptyGame ? host::emptyGameHooks() : host::gameHooks();
#ifdef MC_HEADLESS_ONLY
    if (!options.headless) {
        std::cerr << "meadow-clinic: this build has no window; run it with --headless\n";
        return 2;
    }
    return host::runHeadless(options, hooks);
#else
    return options.headless ? host::runHeadless(options, hooks) : host::runDesktop(options, hooks);
#endif
}
