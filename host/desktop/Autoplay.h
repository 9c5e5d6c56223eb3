#pragma once
// Scripted input for the desktop window, for tests and demos: SDL events pushed into the event
// queue at given frames, so they travel the same path as a real mouse and keyboard.
//
// One event a line, '#' starts a comment; coordinates are window points from the top-left, as SDL
// reports the mouse:
//   FRAME down X Y | FRAME move X Y | FRAME up X Y
//   FRAME drag X1 Y1 X2 Y2 FRAMES     down at FRAME, a move on each of FRAMES frames, then up
//   FRAME back | FRAME quit | FRAME resize WIDTH HEIGHT
//   FRAME finger down|move|up ID X Y    a touch-screen finger (ID: SDL's finger id)
//   FRAME touchmouse down|up X Y        the mouse button SDL makes up from a touch
#include <istream>
#include <map>
#include <string>
#include <vector>

#include <SDL.h>

namespace host {

class Autoplay {
  public:
    // False, with the reason in `error` ("line 3: ..."), on a line it cannot read.
    bool read(std::istream& in, std::string& error);

    // Pushes the events of `frame` for `window` into SDL's queue.
    void push(long frame, SDL_Window* window) const;
    bool empty() const { return events_.empty(); }

  private:
    enum class Kind { Down, Move, Up, Back, Quit, Resize };
    enum class Source { Mouse, Finger, TouchMouse };
    struct Event {
        Kind kind;
        int x = 0, y = 0;
        Source source = Source::Mouse;
        long finger = 0;
    };
    static SDL_Event fingerEvent(const Event& e, SDL_Window* window);
    std::multimap<long, Event> events_;
};

}  // namespace host
