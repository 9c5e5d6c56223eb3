import java.util.ArrayList;
import java.util.List;

import org.meadowclinic.engine.ClinicAudio;

/**
 * The activity's sound player for the driver: records every call as one line ("playEffect PATH
 * loop"); a throwing one records the call and then throws, as a broken player would.
 */
final class RecordingPlayer implements ClinicAudio {
    final List<String> calls = new ArrayList<>();
    private final boolean throwing;
    private boolean playing;
    private int lastId = 100;

    RecordingPlayer(boolean throwing) { this.throwing = throwing; }

    private void record(String call) {
        calls.add(call);
        if (throwing) throw new IllegalStateException("the player broke on " + call);
    }

    private static String loop(boolean loop) { return loop ? " loop" : ""; }

    @Override public void playMusic(String path, boolean loop) {
        record("playMusic " + path + loop(loop));
        playing = true;
    }
    @Override public void pauseMusic() { record("pauseMusic"); playing = false; }
    @Override public void resumeMusic() { record("resumeMusic"); playing = true; }
    @Override public void stopMusic() { record("stopMusic"); playing = false; }
    @Override public boolean isMusicPlaying() { record("isMusicPlaying"); return playing; }
    boolean playing() { return playing; }

    @Override public int playEffect(String path, boolean loop) {
        record("playEffect " + path + loop(loop));
        return ++lastId;
    }
    @Override public void preloadEffect(String path) { record("preloadEffect " + path); }
    @Override public void stopEffect(int id) { record("stopEffect " + id); }
    @Override public void pauseEffect(int id) { record("pauseEffect " + id); }
    @Override public void resumeEffect(int id) { record("resumeEffect " + id); }
    @Override public void setMusicVolume(float v) { record("setMusicVolume " + v); }
    @Override public void setEffectsVolume(float v) { record("setEffectsVolume " + v); }
    @Override public void pauseAllEffects() { record("pauseAllEffects"); }
    @Override public void resumeAllEffects() { record("resumeAllEffects"); }
    @Override public void stopAllEffects() { record("stopAllEffects"); }
}
