/* The least a process can do for what kvirta --render does with its default options: an
 * 800 x 600 picture filled with the background #A6CAF0 and written as a PNG, and with
 * SEGMENTS given, that many moves of 100 along the star path of "вперед 100 направо 144"
 * drawn first, each stroked on its own as the turtle strokes it (black, width 2, grey
 * antialiasing, the turtle's start in the middle and heading up).
 *
 *   plain_cairo OUTPUT.png [SEGMENTS]
 *
 * The baseline of startup_bench.sh. */
#include <cairo.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

enum { kWidth = 800, kHeight = 600 };

/* As the turtle computes a move: exact on the axes, sin and cos of the degrees elsewhere. */
static void sin_cos_degrees(int degrees, double* sine, double* cosine) {
    switch (degrees) {
    case 0:
        *sine = 0;
        *cosine = 1;
        return;
    case 90:
        *sine = 1;
        *cosine = 0;
        return;
    case 180:
        *sine = 0;
        *cosine = -1;
        return;
    case 270:
        *sine = -1;
        *cosine = 0;
        return;
    default: {
        const double radians = degrees * 3.14159265358979323846 / 180;
        *sine = sin(radians);
        *cosine = cos(radians);
    }
    }
}

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "usage: plain_cairo OUTPUT.png [SEGMENTS]\n");
        return 2;
    }
    const long segments = argc == 3 ? atol(argv[2]) : 0;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0xA6 / 255.0, 0xCA / 255.0, 0xF0 / 255.0);
    cairo_paint(cr);

    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 2);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    double x = 0;
    double y = 0;
    int heading = 0;
    for (long i = 0; i < segments; ++i) {
        double sine = 0;
        double cosine = 1;
        sin_cos_degrees(heading, &sine, &cosine);
        const double nx = x - 100 * sine;
        const double ny = y + 100 * cosine;
        cairo_move_to(cr, kWidth / 2.0 + x, kHeight / 2.0 - y);
        cairo_line_to(cr, kWidth / 2.0 + nx, kHeight / 2.0 - ny);
        cairo_stroke(cr);
        x = nx;
        y = ny;
        heading = ((heading - 144) % 360 + 360) % 360;
    }

    cairo_destroy(cr);
    const cairo_status_t status = cairo_surface_write_to_png(surface, argv[1]);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        fprintf(stderr, "plain_cairo: %s: %s\n", argv[1], cairo_status_to_string(status));
        return 1;
    }
    return 0;
}
