package vumbo.desktop;

import java.io.IOException;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.nio.file.StandardCopyOption;
import java.nio.file.attribute.PosixFilePermission;
import java.nio.file.attribute.PosixFilePermissions;
import java.util.ArrayList;
import java.util.List;
import java.util.Set;
import java.util.UUID;

/**
 * Stands in for the app's Android activity on the desktop: it answers every static method the
 * native core calls and records each call, so that tests can read back what was sent.
 */
public final class AppActivity {
  private static final List<String> calls = new ArrayList<>();
  private static String storagePath = null;
  private static String sessionId = null;

  private AppActivity() {}

  /** Appends one call, written as name(arguments). Other stand-in classes record here too. */
  public static synchronized void record(String call) {
    calls.add(call);
  }

  /** Every call recorded since the last clear, oldest first. */
  public static synchronized String[] recordedCalls() {
    return calls.toArray(new String[0]);
  }

  public static synchronized void clearRecordedCalls() {
    calls.clear();
  }

  /** The writable folder in which the device id is kept; the desktop has no app storage. */
  public static synchronized void setStoragePath(String path) {
    storagePath = path;
  }

  /**
   * The device id: made once and kept in the writable folder, so every run of an installation
   * answers the same id. Without a folder it lasts for this process only.
   */
  public static synchronized String GetDevicesUUID() {
    record("GetDevicesUUID()");
    if (storagePath == null || storagePath.isEmpty()) {
      if (sessionId == null) sessionId = UUID.randomUUID().toString();
      return sessionId;
    }
    Path file = Paths.get(storagePath, "device-uuid");
    // The id is also the account's user name and password, so only the owner may read it.
    Set<PosixFilePermission> ownerOnly = PosixFilePermissions.fromString("rw-------");
    try {
      if (Files.isRegularFile(file)) {
        String kept = new String(Files.readAllBytes(file), StandardCharsets.UTF_8).trim();
        if (!kept.isEmpty()) {
          // A file that an earlier build left readable to others is closed now.
          if (!Files.getPosixFilePermissions(file).equals(ownerOnly)) {
            Files.setPosixFilePermissions(file, ownerOnly);
          }
          return kept;
        }
      }
      String id = UUID.randomUUID().toString();
      Files.createDirectories(file.getParent());
      // Written beside and renamed, so a crash never leaves a half-written id behind.
      Path temp = Paths.get(storagePath, "device-uuid.tmp");
      Files.deleteIfExists(temp);
      Files.createFile(temp, PosixFilePermissions.asFileAttribute(ownerOnly));
      Files.write(temp, id.getBytes(StandardCharsets.UTF_8));
      Files.move(temp, file, StandardCopyOption.REPLACE_EXISTING, StandardCopyOption.ATOMIC_MOVE);
      return id;
    } catch (IOException e) {
      if (sessionId == null) sessionId = UUID.randomUUID().toString();
      return sessionId;
    }
  }

  public static void trackView() {
    record("trackView()");
  }

  public static void trackEvent(int event) {
    record("trackEvent(" + event + ")");
  }

  public static void openreview() {
    record("openreview()");
  }

  public static void openrecompanyapp() {
    record("openrecompanyapp()");
  }

  public static void openfacebook() {
    record("openfacebook()");
  }

  public static void openhome() {
    record("openhome()");
  }

  public static void crosspromotion(int app) {
    record("crosspromotion(" + app + ")");
  }

  public static void postWithImage(String path) {
    record("postWithImage(" + path + ")");
  }

  public static void addPanelToView() {
    record("addPanelToView()");
  }

  public static void hidePanelToView() {
    record("hidePanelToView()");
  }

  public static void openotherapp(String packageId) {
    record("openotherapp(" + packageId + ")");
  }

  public static void opentavik() {
    record("opentavik()");
  }
}
