package vumbo.test;

import vumbo.desktop.AppActivity;

/** An activity whose methods throw, as a faulty Java side might. */
public final class ThrowingActivity {
  private ThrowingActivity() {}

  public static void trackEvent(int event) {
    AppActivity.record("trackEvent(" + event + ")");
    throw new IllegalStateException("analytics down");
  }

  public static void openfacebook() {
    AppActivity.record("openfacebook()");
    throw new IllegalStateException("no browser");
  }

  public static String GetDevicesUUID() {
    AppActivity.record("GetDevicesUUID()");
    throw new IllegalStateException("no id");
  }
}
