import java.util.concurrent.CyclicBarrier;

import org.meadowclinic.engine.ClinicRenderer;

/**
 * Drives the game library the way a careless or unlucky host activity would: a first surface of
 * no size, two first initialisations at once, frame times that are no times, surfaces that change
 * size and turn, touches from other threads with a second finger resting, and a drag the system
 * cancels. Or, with "--huge", a first surface larger than any the library draws.
 *
 * <p>Arguments: library, resource folder, data folder, then "--misuse" or "--huge". Returns the
 * number of failed checks; the native side reads the library's log.
 */
public final class SeamDriver {
    /** Runs of frames with bad times sent, for the native side to count log lines against. */
    public static int badRuns;

    public static int run(String[] args) throws Exception {
        HostDriver.failures = 0;
        badRuns = 0;
        HostDriver.resources = args[1];
        System.load(args[0]);
        ClinicRenderer.nativeSetFolders(args[1], args[2]);
        HostDriver.player = new RecordingPlayer(false);
        ClinicRenderer.nativeSetAudio(HostDriver.player);
        if (args[3].equals("--huge")) {
            ClinicRenderer.nativeInit(40000, 1000);
            HostDriver.frames(2);
            HostDriver.check("the game starts on a capped surface", ClinicRenderer.nativeSceneName().equals("loading"));
            // On a surface of a usual size again, the loading runs to its end.
            ClinicRenderer.nativeInit(HostDriver.W, HostDriver.H);
            waitForTitle();
            HostDriver.check("title after the capped surface", ClinicRenderer.nativeSceneName().equals("MainScene"));
            return HostDriver.failures;
        }
        misuse();
        return HostDriver.failures;
    }

    private static void misuse() throws Exception {
        ClinicRenderer.nativeInit(0, 0);
        HostDriver.frame();
        check("no game on a surface of no size", ClinicRenderer.nativeSceneName().isEmpty());
        initTwiceAtOnce();
        check("loading after the first real init", ClinicRenderer.nativeSceneName().equals("loading"));
        loadThroughBadFrames();
        check("title although frame times were bad", ClinicRenderer.nativeSceneName().equals("MainScene"));
        HostDriver.frames(90);  // the start button has slid in

        float[] small = ClinicRenderer.nativeNodeCentre("m_pStartItem");
        ClinicRenderer.nativeInit(2 * HostDriver.W, 2 * HostDriver.H);
        HostDriver.frames(2);
        float[] large = ClinicRenderer.nativeNodeCentre("m_pStartItem");
        check("the picture fills the larger surface",
              near(large[0], 2 * small[0]) && near(large[1], 2 * small[1]));
        if (!HostDriver.tapNode("m_pStartItem")) return;
        HostDriver.frames(2);
        check("map after start on the larger surface", ClinicRenderer.nativeSceneName().equals("MapScene"));

        turnAndBack();
        ClinicRenderer.nativeInit(0, 0);
        HostDriver.frames(5);
        ClinicRenderer.nativeInit(HostDriver.W, HostDriver.H);
        HostDriver.frames(2);
        check("map after a surface of no size", ClinicRenderer.nativeSceneName().equals("MapScene"));

        tapWithAFingerResting("m_pStageItem1");
        HostDriver.frames(2);
        check("stage 1 through a tap from another thread", ClinicRenderer.nativeSceneName().equals("RabbitScene"));
        HostDriver.frames(18);
        if (!HostDriver.tapNode("m_pWelcomeClose")) return;
        cancelledDragThenARealOne();
    }

    // Both see the game unstarted when they begin; it starts once.
    private static void initTwiceAtOnce() throws Exception {
        CyclicBarrier together = new CyclicBarrier(2);
        Runnable init = () -> {
            try {
                together.await();
            } catch (Exception e) {
                throw new RuntimeException(e);
            }
            ClinicRenderer.nativeInit(HostDriver.W, HostDriver.H);
        };
        Thread a = new Thread(init), b = new Thread(init);
        a.start();
        b.start();
        a.join();
        b.join();
    }

    // Not a number, infinite and negative times among the good ones, in two runs.
    private static void loadThroughBadFrames() throws Exception {
        float[][] runs = {{Float.NaN, Float.NaN, Float.POSITIVE_INFINITY}, {-1f, Float.NEGATIVE_INFINITY}};
        for (float[] bad : runs) {
            for (float dt : bad) ClinicRenderer.nativeFrame(dt);
            ++badRuns;
            HostDriver.frames(3);
        }
        waitForTitle();
    }

    // The pictures decode on the loader's threads: up to a minute of wall time.
    private static void waitForTitle() throws Exception {
        for (int i = 0; i < 12000 && !ClinicRenderer.nativeSceneName().equals("MainScene"); ++i) {
            HostDriver.frame();
            Thread.sleep(5);
        }
    }

    // Landscape: the portrait picture stands centred between bars; then portrait again.
    private static void turnAndBack() {
        int w = 2 * HostDriver.H, h = 2 * HostDriver.W;  // 2048 x 1536
        ClinicRenderer.nativeInit(w, h);
        HostDriver.frames(2);
        float scale = Math.min((float) w / HostDriver.W, (float) h / HostDriver.H);
        float left = (w - HostDriver.W * scale) / 2;
        float[] at = ClinicRenderer.nativeNodeCentre("m_pStageItem1");
        check("the stage button lies inside the letterbox", at != null && at[0] > left && at[0] < w - left);
        ClinicRenderer.nativeInit(2 * HostDriver.W, 2 * HostDriver.H);
        HostDriver.frames(2);
    }

    // A finger rests in a corner (id 2), sent from another thread while frames run, and the tap
    // (id 1) comes from yet another.
    private static void tapWithAFingerResting(String name) throws Exception {
        float[] at = ClinicRenderer.nativeNodeCentre(name);
        check(name + " found", at != null);
        if (at == null) return;
        Thread resting = new Thread(() -> {
            ClinicRenderer.nativeTouch(ClinicRenderer.TOUCH_BEGAN, 2, 4, 4);
            for (int i = 0; i < 200; ++i) ClinicRenderer.nativeTouch(ClinicRenderer.TOUCH_MOVED, 2, 4 + i % 2, 4);
        });
        resting.start();
        HostDriver.frames(3);
        fromAnotherThread(ClinicRenderer.TOUCH_BEGAN, 1, at);
        HostDriver.frame();
        fromAnotherThread(ClinicRenderer.TOUCH_ENDED, 1, at);
        resting.join();
        HostDriver.frame();
        ClinicRenderer.nativeTouch(ClinicRenderer.TOUCH_ENDED, 2, 4, 4);
    }

    private static void fromAnotherThread(int phase, int id, float[] at) throws Exception {
        Thread t = new Thread(() -> ClinicRenderer.nativeTouch(phase, id, at[0], at[1]));
        t.start();
        t.join();
    }

    // The system takes the finger away halfway, short of the broken glasses: nothing is mended,
    // and the next drag still works.
    private static void cancelledDragThenARealOne() {
        float[] from = ClinicRenderer.nativeNodeCentre("m_pGlasses");
        float[] to = ClinicRenderer.nativeNodeCentre("m_pBrokenGlasses");
        check("glasses found", from != null && to != null);
        if (from == null || to == null) return;
        int before = HostDriver.player.calls.size();
        ClinicRenderer.nativeTouch(ClinicRenderer.TOUCH_BEGAN, 1, from[0], from[1]);
        HostDriver.frame();
        float[] half = {(from[0] + to[0]) / 2, (from[1] + to[1]) / 2};
        for (int i = 1; i <= 5; ++i) {
            float k = i / 10f;
            ClinicRenderer.nativeTouch(ClinicRenderer.TOUCH_MOVED, 1, from[0] + (to[0] - from[0]) * k, from[1] + (to[1] - from[1]) * k);
            HostDriver.frame();
        }
        ClinicRenderer.nativeTouch(ClinicRenderer.TOUCH_CANCELLED, 1, half[0], half[1]);
        HostDriver.frames(2);
        String mended = "playEffect " + HostDriver.sound("getglass.wav");
        check("a cancelled drag mends nothing", !HostDriver.player.calls.subList(before, HostDriver.player.calls.size()).contains(mended));
        before = HostDriver.player.calls.size();
        HostDriver.drag(from, to);
        check("the next drag mends the glasses", HostDriver.player.calls.subList(before, HostDriver.player.calls.size()).contains(mended));
    }

    private static boolean near(float a, float b) { return Math.abs(a - b) < 2; }

    private static void check(String what, boolean ok) { HostDriver.check(what, ok); }
}
