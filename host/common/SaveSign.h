#pragma once
// The small picture in a corner of every scene that tells a child, without words, that what it
// wins now is not kept: another game on this data folder saves, this one does not.
namespace host {

// Puts the sign on the running scene when the settings store keeps no saves and the scene does
// not show it yet; the session calls it once a frame.
void keepSaveSign();

}  // namespace host
