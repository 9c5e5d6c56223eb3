package org.meadowclinic.engine;

/**
 * The host side of the game library. The activity's renderer calls these on its render thread:
 * {@link #nativeInit} each time the drawing surface is created, {@link #nativeFrame} once per frame,
 * and the input and lifecycle calls as they happen. The library must be loaded first
 * (System.loadLibrary("meadowclinic")).
 */
public final class ClinicRenderer {
    public static final int TOUCH_BEGAN = 0;
    public static final int TOUCH_MOVED = 1;
    public static final int TOUCH_ENDED = 2;
    public static final int TOUCH_CANCELLED = 3;

    private ClinicRenderer() {}

    /** Where the resources are unpacked and where the settings live; before the first init. */
    public static native void nativeSetFolders(String resourceRoot, String dataFolder);

    /**
     * The activity's sound player, before the first init; null or none leaves the game silent. The
     * library keeps it for the life of the process; a call after the first init changes nothing.
     */
    public static native void nativeSetAudio(ClinicAudio audio);

    /** The drawing surface exists (again), width and height in pixels. */
    public static native void nativeInit(int width, int height);

    /** One frame of dt seconds: input, updates, drawing. */
    public static native void nativeFrame(float dt);

    /** A touch in surface pixels, origin at the top-left as the platform reports it. */
    public static native void nativeTouch(int phase, int id, float x, float y);

    public static native void nativeBackKey();

    public static native void nativePause();

    public static native void nativeResume();

    /** The running scene's type, for tests and bots. */
    public static native String nativeSceneName();

    /** The centre of the named node in surface pixels (top-left origin), or null. */
    public static native float[] nativeNodeCentre(String name);

    /** How many times "event_come_to_foreground" has been posted. */
    public static native int nativeForegroundEvents();
}
