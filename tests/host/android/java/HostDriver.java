import java.util.ArrayList;
import java.util.List;

import org.meadowclinic.engine.ClinicRenderer;

/**
 * Drives the game library in a real JVM as the host activity would: the load hook, the sound
 * player handed over, the renderer initialisation, frames, the back key, the title, the map, a
 * second initialisation after the surface was made anew, and the first moves of stage 1 (welcome
 * panel, a treatment, background and foreground, the menu bar's sound switch).
 *
 * <p>Arguments: library, resource folder, data folder, then any of "--no-host-class" (the activity
 * class is absent from the class path and everything must work all the same) and
 * "--audio=recording|throwing" (a sound player is handed over; without it the library keeps its
 * silent one). Returns the number of failed checks.
 */
public final class HostDriver {
    static final int W = 768;
    static final int H = 1024;
    private static final float DT = 1f / 60f;
    static int failures = 0;
    static String resources;
    static RecordingPlayer player;
    private static int heard;

    /** How many calls the sound player received, for the native side to compare with its log. */
    public static int audioCalls;

    public static void main(String[] args) throws Exception {
        System.exit(run(args));
    }

    public static int run(String[] args) throws Exception {
        failures = 0;
        String library = args[0];
        resources = args[1];
        String data = args[2];
        boolean hostClass = true;
        String audio = "";
        for (int i = 3; i < args.length; ++i) {
            if (args[i].equals("--no-host-class")) hostClass = false;
            if (args[i].startsWith("--audio=")) audio = args[i].substring("--audio=".length());
        }

        System.load(library);
        ClinicRenderer.nativeSetFolders(resources, data);
        if (!audio.isEmpty()) {
            player = new RecordingPlayer(audio.equals("throwing"));
            ClinicRenderer.nativeSetAudio(player);
        }
        boolean listen = audio.equals("recording");
        ClinicRenderer.nativeInit(W, H);
        check("loading scene first", ClinicRenderer.nativeSceneName().equals("loading"));
        // The pictures decode on the loader's threads: give them up to a minute of wall time.
        for (int i = 0; i < 12000 && !ClinicRenderer.nativeSceneName().equals("MainScene"); ++i) {
            frame();
            Thread.sleep(5);
        }
        check("title after loading", ClinicRenderer.nativeSceneName().equals("MainScene"));
        if (listen) heard("title music", "playMusic " + sound("stagemainback.mp3") + " loop");

        List<String> calls = hostCalls(hostClass);
        int before = calls.size();
        for (int i = 0; i < 3; ++i) {
            ClinicRenderer.nativeBackKey();
            frame();
        }
        if (hostClass) check("three exit messages", count(calls, "showMessage", before) == 3);

        frames(90);  // the start button has slid in
        before = calls.size();
        if (!tapNode("m_pStartItem")) return failures;
        frames(2);
        check("map after start", ClinicRenderer.nativeSceneName().equals("MapScene"));
        if (hostClass) {
            List<String> fresh = new ArrayList<>(calls.subList(before, calls.size()));
            check("banner hidden, then interstitial", fresh.equals(List.of("hideAdmobJNI", "showAdmobInterstitialAdJNI")));
        }
        if (listen) heard("start click, map music", "playEffect " + sound("start.mp3"), "playMusic " + sound("stagemapback.mp3") + " loop");

        int events = ClinicRenderer.nativeForegroundEvents();
        ClinicRenderer.nativeInit(W, H);
        frames(2);
        check("one foreground event", ClinicRenderer.nativeForegroundEvents() == events + 1);
        check("map still running", ClinicRenderer.nativeSceneName().equals("MapScene"));

        backgroundAndBack();
        check("map after background", ClinicRenderer.nativeSceneName().equals("MapScene"));
        if (listen) heard("music paused in the background", "pauseMusic", "resumeMusic");

        playStageOne(listen);
        audioCalls = player == null ? 0 : player.calls.size();
        System.out.println(failures == 0 ? "all checks passed" + (hostClass ? "" : " (no host class)")
                                         : failures + " checks failed");
        return failures;
    }

    private static void playStageOne(boolean listen) {
        if (!tapNode("m_pStageItem1")) return;
        frames(2);
        check("stage 1 after its button", ClinicRenderer.nativeSceneName().equals("RabbitScene"));
        if (listen) heard("stage button, stage music", "playEffect " + sound("stagebutton.mp3"), "playMusic " + sound("stage5back.mp3") + " loop");

        frames(18);
        if (!tapNode("m_pWelcomeClose")) return;
        if (listen) heard("welcome closed", "playEffect " + sound("button.mp3"));

        float[] from = ClinicRenderer.nativeNodeCentre("m_pGlasses");
        float[] to = ClinicRenderer.nativeNodeCentre("m_pBrokenGlasses");
        check("glasses found", from != null && to != null);
        if (from == null || to == null) return;
        drag(from, to);
        // A touch of the stage itself stops the effects when it ends.
        if (listen) heard("glasses replaced", "playEffect " + sound("getglass.wav"), "stopAllEffects");

        backgroundAndBack();
        if (listen) {
            heard("stage music paused in the background", "pauseMusic", "resumeMusic");
            check("music plays again", player.playing());
        }

        if (!tapNode("m_pSpreadItem")) return;
        frames(60);  // the bar unfolds
        if (listen) heard("bar unfolded", "playEffect " + sound("button.mp3"));
        if (!tapNode("m_pVoiceItem")) return;
        if (listen) {
            heard("sound switched off", "playEffect " + sound("button.mp3"), "pauseMusic", "pauseAllEffects");
            check("music paused by the switch", !player.playing());
        }
        backgroundAndBack();
        if (listen) heard("no music back while the sound is off", "pauseMusic");
        if (!tapNode("m_pVoiceItem")) return;
        if (listen) heard("sound switched on", "resumeMusic");
        check("stage 1 still running", ClinicRenderer.nativeSceneName().equals("RabbitScene"));
    }

    static String sound(String name) {
        return resources + "/music/" + name;
    }

    // The player's calls since the last look are exactly these.
    static void heard(String what, String... expected) {
        List<String> fresh = new ArrayList<>(player.calls.subList(heard, player.calls.size()));
        heard = player.calls.size();
        if (!fresh.equals(List.of(expected))) {
            System.out.println("FAILED: " + what + ": heard " + fresh);
            ++failures;
        }
    }

    static void backgroundAndBack() {
        ClinicRenderer.nativePause();
        frames(2);
        ClinicRenderer.nativeResume();
        frames(2);
    }

    @SuppressWarnings("unchecked")
    private static List<String> hostCalls(boolean present) throws Exception {
        if (!present) {
            try {
                Class.forName("com.quarn.vomparetilsubrek.Tessavrinkol");
                check("host class absent", false);
            } catch (ClassNotFoundException expected) {
                // as intended
            }
            return new ArrayList<>();
        }
        Class<?> host = Class.forName("com.quarn.vomparetilsubrek.Tessavrinkol");
        return (List<String>) host.getField("calls").get(null);
    }

    private static int count(List<String> calls, String name, int from) {
        int n = 0;
        for (int i = from; i < calls.size(); ++i) if (calls.get(i).equals(name)) ++n;
        return n;
    }

    static void frame() { ClinicRenderer.nativeFrame(DT); }

    static void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    static boolean tapNode(String name) {
        float[] at = ClinicRenderer.nativeNodeCentre(name);
        check(name + " found", at != null);
        if (at == null) return false;
        ClinicRenderer.nativeTouch(ClinicRenderer.TOUCH_BEGAN, 1, at[0], at[1]);
        frame();
        ClinicRenderer.nativeTouch(ClinicRenderer.TOUCH_ENDED, 1, at[0], at[1]);
        frame();
        return true;
    }

    static void drag(float[] from, float[] to) {
        ClinicRenderer.nativeTouch(ClinicRenderer.TOUCH_BEGAN, 1, from[0], from[1]);
        frame();
        for (int i = 1; i <= 10; ++i) {
            float k = i / 10f;
            ClinicRenderer.nativeTouch(ClinicRenderer.TOUCH_MOVED, 1, from[0] + (to[0] - from[0]) * k, from[1] + (to[1] - from[1]) * k);
            frame();
        }
        ClinicRenderer.nativeTouch(ClinicRenderer.TOUCH_ENDED, 1, to[0], to[1]);
        frame();
    }

    static void check(String what, boolean ok) {
        if (!ok) {
            System.out.println("FAILED: " + what);
            ++failures;
        }
    }
}
