package com.gearrunner.game;

import android.os.Build;
import android.os.Bundle;
import android.view.DisplayCutout;
import android.view.View;
import android.view.WindowInsets;

import org.libsdl.app.SDLActivity;

// SDL's activity runs the game from the shared library "main" (SDL_main). This
// subclass only reports the display cutout, which SDL 2 does not pass on, so the
// game's safe area clears it.
public class GameActivity extends SDLActivity {
    private static native void nativeSetSafeInsets(int left, int top, int right, int bottom);

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        super.onCreate(savedInstanceState);
        View root = getWindow().getDecorView();
        root.setOnApplyWindowInsetsListener((view, insets) -> {
            if (Build.VERSION.SDK_INT >= Build.VERSION_CODES.P) {
                DisplayCutout cutout = insets.getDisplayCutout();
                if (cutout != null) {
                    nativeSetSafeInsets(cutout.getSafeInsetLeft(), cutout.getSafeInsetTop(),
                                        cutout.getSafeInsetRight(), cutout.getSafeInsetBottom());
                } else {
                    nativeSetSafeInsets(0, 0, 0, 0);
                }
            }
            return view.onApplyWindowInsets(insets);
        });
    }
}
