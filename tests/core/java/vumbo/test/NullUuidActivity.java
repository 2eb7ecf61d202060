package vumbo.test;

import vumbo.desktop.AppActivity;

/** An activity whose device id answer is null. */
public final class NullUuidActivity {
  private NullUuidActivity() {}

  public static String GetDevicesUUID() {
    AppActivity.record("GetDevicesUUID()");
    return null;
  }
}
