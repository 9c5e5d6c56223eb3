#include "host/desktop/Autoplay.h"

#include <cmath>
#include <sstream>

namespace host {

bool Autoplay::read(std::istream& in, std::string& error) {
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        std::istringstream words(line);
        long frame = 0;
        std::string kind;
        if (!(words >> frame)) {
            words.clear();
            std::string first;
            if (!(words >> first) || first[0] == '#')
                continue;
            error = "line " + std::to_string(lineNumber) + ": a line starts with its frame";
            return false;
        }
        bool ok = bool(words >> kind) && frame >= 0;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        long steps = 0;
        if (ok && (kind == "down" || kind == "move" || kind == "up")) {
            ok = bool(words >> x1 >> y1);
            Kind k = kind == "down" ? Kind::Down : kind == "move" ? Kind::Move : Kind::Up;
            events_.insert({frame, {k, int(std::lround(x1)), int(std::lround(y1))}});
        } else if (ok && kind == "drag") {
            ok = bool(words >> x1 >> y1 >> x2 >> y2 >> steps) && steps > 0;
            for (long i = 0; ok && i <= steps + 1; ++i) {
                double t = std::min(1.0, double(i) / double(steps));
                Kind k = i == 0 ? Kind::Down : i <= steps ? Kind::Move : Kind::Up;
                events_.insert({frame + i,
                                {k, int(std::lround(x1 + (x2 - x1) * t)),
                                 int(std::lround(y1 + (y2 - y1) * t))}});
            }
        } else if (ok && kind == "resize") {
            ok = bool(words >> x1 >> y1) && x1 >= 1 && y1 >= 1;
            events_.insert({frame, {Kind::Resize, int(std::lround(x1)), int(std::lround(y1))}});
        } else if (ok && (kind == "back" || kind == "quit")) {
            events_.insert({frame, {kind == "back" ? Kind::Back : Kind::Quit}});
        } else {
            ok = false;
        }
        std::string extra;
        if (!ok || words >> extra) {
            error = "line " + std::to_string(lineNumber) + ": cannot read '" + line + "'";
            return false;
        }
    }
    return true;
}

void Autoplay::push(long frame, SDL_Window* window) const {
    Uint32 windowId = SDL_GetWindowID(window);
    auto [from, to] = events_.equal_range(frame);
    for (auto it = from; it != to; ++it) {
        const Event& e = it->second;
        // The window manager's part, done as it would be: the window's size changes, and SDL
        // reports it with the next events.
        if (e.kind == Kind::Resize) {
            SDL_SetWindowSize(window, e.x, e.y);
            continue;
        }
        SDL_Event ev{};
        switch (e.kind) {
            case Kind::Down:
            case Kind::Up:
                ev.type = e.kind == Kind::Down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
                ev.button.windowID = windowId;
                ev.button.button = SDL_BUTTON_LEFT;
                ev.button.state = e.kind == Kind::Down ? SDL_PRESSED : SDL_RELEASED;
                ev.button.clicks = 1;
                ev.button.x = e.x;
                ev.button.y = e.y;
                break;
            case Kind::Move:
                ev.type = SDL_MOUSEMOTION;
                ev.motion.windowID = windowId;
                ev.motion.state = SDL_BUTTON_LMASK;
                ev.motion.x = e.x;
                ev.motion.y = e.y;
                break;
            case Kind::Back:
                ev.type = SDL_KEYDOWN;
                ev.key.windowID = windowId;
                ev.key.state = SDL_PRESSED;
                ev.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
                ev.key.keysym.sym = SDLK_ESCAPE;
                break;
            case Kind::Quit:
                ev.type = SDL_QUIT;
                break;
            case Kind::Resize:
                break;
        }
        SDL_PushEvent(&ev);
    }
}

}  // namespace host
