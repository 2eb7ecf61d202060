package vumbo.test;

import vumbo.desktop.AppActivity;

/** An activity that lacks some methods and has one with another signature. */
public final class SparseActivity {
  private SparseActivity() {}

  public static void trackEvent(int event) {
    AppActivity.record("trackEvent(" + event + ")");
  }

  // Same name, other signature: a lookup by "(I)V" must not find it.
  public static void crosspromotion(String app) {
    AppActivity.record("crosspromotion(" + app + ")");
  }
}
