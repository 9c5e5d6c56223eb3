package meadow.test;

// Stands in for the host activity: static methods that count how often native code called them.
public class HostProbe {
    public static int shown;
    public static int hidden;

    public static void show() { shown++; }
    public static void hide() { hidden++; }
    public static void withArgument(int x) { shown += x; }
    public void notStatic() { shown++; }

    public static void boom() {
        throw new IllegalStateException("boom");
    }
}
