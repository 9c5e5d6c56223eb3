package com.quarn.vomparetilsubrek;

import java.util.ArrayList;
import java.util.List;

/** Stands in for the host activity: records every call the game makes to it. */
public final class Tessavrinkol {
    public static final List<String> calls = new ArrayList<>();

    private Tessavrinkol() {}

    public static void showAdmobJNI() { calls.add("showAdmobJNI"); }

    public static void hideAdmobJNI() { calls.add("hideAdmobJNI"); }

    public static void showAdmobInterstitialAdJNI() { calls.add("showAdmobInterstitialAdJNI"); }

    public static void showChartBoostJNI() { calls.add("showChartBoostJNI"); }

    public static void showMessage() { calls.add("showMessage"); }
}
