package org.meadowclinic.engine;

/**
 * The game's sound, played by the activity. Hand an implementation to the library with
 * {@link ClinicRenderer#nativeSetAudio} before the first {@link ClinicRenderer#nativeInit}; without
 * one the game is silent.
 *
 * <p>Every call comes on the render thread, from inside a {@link ClinicRenderer#nativeFrame} (or
 * {@link ClinicRenderer#nativeInit}, {@link ClinicRenderer#nativePause} and
 * {@link ClinicRenderer#nativeResume}), and should return quickly. Paths are absolute paths of
 * files under the resource folder given to {@link ClinicRenderer#nativeSetFolders}; the library asks
 * only for files that exist. An exception thrown here is logged by the library, which plays on.
 */
public interface ClinicAudio {
    /** One background track at a time: a new one replaces the old, even a paused one. */
    void playMusic(String path, boolean loop);

    /** Pause and resume act only on a track that is there. */
    void pauseMusic();

    void resumeMusic();

    void stopMusic();

    boolean isMusicPlaying();

    /** Decodes an effect ahead, so that its first {@link #playEffect} starts at once. */
    void preloadEffect(String path);

    /**
     * Starts a short effect, looping until stopped when {@code loop} is true.
     *
     * @return an id above 0 that {@link #stopEffect} takes, or 0 when nothing plays
     */
    int playEffect(String path, boolean loop);

    void stopEffect(int id);

    /** Pause and resume one effect by the id {@link #playEffect} gave; an ended one is ignored. */
    void pauseEffect(int id);

    void resumeEffect(int id);

    void pauseAllEffects();

    void resumeAllEffects();

    void stopAllEffects();

    /** From 0 (silent) to 1 (as recorded); the library clamps what it hands over. */
    void setMusicVolume(float volume);

    /** Applies to every effect, playing or started later. */
    void setEffectsVolume(float volume);
}
