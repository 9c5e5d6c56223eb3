package meadow.test;

import java.util.ArrayList;
import java.util.List;

// Stands in for the activity's sound player: records every call, answers with the id and the music
// state it was told to, and throws from every call when asked to.
public class AudioProbe {
    private static final List<String> calls = new ArrayList<>();
    private final boolean throwing;
    public int nextId = 7;
    private boolean playing;

    public AudioProbe(boolean throwing) { this.throwing = throwing; }

    /** The calls since the last drain, one a line. */
    public static String drain() {
        String out = String.join("\n", calls);
        calls.clear();
        return out;
    }

    private void record(String call) {
        calls.add(call);
        if (throwing) throw new IllegalStateException("no sound for " + call);
    }

    public void playMusic(String path, boolean loop) {
        record("playMusic " + path + (loop ? " loop" : ""));
        playing = true;
    }
    public void pauseMusic() { record("pauseMusic"); playing = false; }
    public void resumeMusic() { record("resumeMusic"); playing = true; }
    public void stopMusic() { record("stopMusic"); playing = false; }
    public boolean isMusicPlaying() { record("isMusicPlaying"); return playing; }

    public int playEffect(String path, boolean loop) {
        record("playEffect " + path + (loop ? " loop" : ""));
        return nextId;
    }
    public void preloadEffect(String path) { record("preloadEffect " + path); }
    public void stopEffect(int id) { record("stopEffect " + id); }
    public void pauseEffect(int id) { record("pauseEffect " + id); }
    public void resumeEffect(int id) { record("resumeEffect " + id); }
    public void setMusicVolume(float v) { record("setMusicVolume " + v); }
    public void setEffectsVolume(float v) { record("setEffectsVolume " + v); }
    public void pauseAllEffects() { record("pauseAllEffects"); }
    public void resumeAllEffects() { record("resumeAllEffects"); }
    public void stopAllEffects() { record("stopAllEffects"); }
}
