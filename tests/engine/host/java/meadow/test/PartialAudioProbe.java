package meadow.test;

// A sound player written against an older contract: it has the first call and none of the others.
public class PartialAudioProbe {
    public void playMusic(String path, boolean loop) {}
}
