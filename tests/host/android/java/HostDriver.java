import java.util.ArrayList;
import java.util.List;

import org.meadowclinic.engine.ClinicRenderer;

/**
 * Drives the game library in a real JVM as the host activity would: the load hook, the renderer
 * initialisation, frames, the back key, a press on the start button, and a second initialisation
 * after the surface was made anew. With "--no-host-class" the activity class is absent from the
 * class path and everything must work all the same. Exits non-zero on the first failed check.
 */
public final class HostDriver {
    private static final int W = 768;
    private static final int H = 1024;
    private static final float DT = 1f / 60f;
    private static int failures = 0;

    public static void main(String[] args) throws Exception {
        System.exit(run(args));
    }

    /** The number of failed checks. */
    public static int run(String[] args) throws Exception {
        failures = 0;
        String library = args[0];
        String resources = args[1];
        String data = args[2];
        boolean hostClass = args.length < 4 || !args[3].equals("--no-host-class");

        System.load(library);
        ClinicRenderer.nativeSetFolders(resources, data);
        ClinicRenderer.nativeInit(W, H);
        check("loading scene first", ClinicRenderer.nativeSceneName().equals("loading"));
        // The pictures decode on the loader's threads: give them up to a minute of wall time.
        for (int i = 0; i < 12000 && !ClinicRenderer.nativeSceneName().equals("MainScene"); ++i) {
            frame();
            Thread.sleep(5);
        }
        check("title after loading", ClinicRenderer.nativeSceneName().equals("MainScene"));

        List<String> calls = hostCalls(hostClass);
        int before = calls.size();
        for (int i = 0; i < 3; ++i) {
            ClinicRenderer.nativeBackKey();
            frame();
        }
        if (hostClass) {
            check("three exit messages", count(calls, "showMessage", before) == 3);
        }

        frames(90);  // the start button has slid in
        float[] start = ClinicRenderer.nativeNodeCentre("m_pStartItem");
        check("start button found", start != null);
        if (start == null) return failures;
        before = calls.size();
        tap(start[0], start[1]);
        frames(2);
        check("map after start", ClinicRenderer.nativeSceneName().equals("MapScene"));
        if (hostClass) {
            List<String> fresh = new ArrayList<>(calls.subList(before, calls.size()));
            check("banner hidden, then interstitial", fresh.equals(List.of("hideAdmobJNI", "showAdmobInterstitialAdJNI")));
        }

        int events = ClinicRenderer.nativeForegroundEvents();
        ClinicRenderer.nativeInit(W, H);
        frames(2);
        check("one foreground event", ClinicRenderer.nativeForegroundEvents() == events + 1);
        check("map still running", ClinicRenderer.nativeSceneName().equals("MapScene"));

        ClinicRenderer.nativePause();
        frames(2);
        ClinicRenderer.nativeResume();
        frames(2);
        check("map after background", ClinicRenderer.nativeSceneName().equals("MapScene"));

        System.out.println(failures == 0 ? "all checks passed" + (hostClass ? "" : " (no host class)")
                                         : failures + " checks failed");
        return failures;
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

    private static void frame() { ClinicRenderer.nativeFrame(DT); }

    private static void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }

    private static void tap(float x, float y) {
        ClinicRenderer.nativeTouch(ClinicRenderer.TOUCH_BEGAN, 1, x, y);
        frame();
        ClinicRenderer.nativeTouch(ClinicRenderer.TOUCH_ENDED, 1, x, y);
        frame();
    }

    private static void check(String what, boolean ok) {
        if (!ok) {
            System.out.println("FAILED: " + what);
            ++failures;
        }
    }
}
