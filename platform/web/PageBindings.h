/*
 * The C-linkage border between the C++ code and the page's JavaScript. Text comes with a length
 * or, where there is none, ends in a null byte; results of several numbers go into an array the
 * caller provides.
 */
#pragma once

// The functions of kerno_library.js, the browser side of this backend.
extern "C" {
// Fills two floats, width and height.
void kw_canvas_size(float* out);
void kw_begin_frame(float r, float g, float b);
int kw_draw_image(const char* path, int length, const float* params);
void kw_draw_rect(const float* params);
void kw_draw_text(const char* text, int length, int bold, const float* params);
void kw_measure_text(const char* text, int length, float size, int bold, float* out);
void kw_image_size(const char* path, int length, float* out);
void kw_push_clip(float x, float y, float w, float h);
void kw_pop_clip();
// Fills three floats and the text buffer; 0 means the queue is empty.
int kw_next_event(float* out, char* text, int capacity);
int kw_audio_play(int channel, const char* path, int loop);
void kw_audio_stop(int channel);
void kw_audio_volume(int channel, float volume);
int kw_audio_playing(int channel);
float kw_clip_seconds(const char* path);
int kw_storage_restore(const char* dir);
void kw_storage_save(const char* dir);
// The caller releases the returned text with free, as WebPage does.
char* kw_query_words();
char* kw_page_websocket_url();
void kw_report(const char* key, const char* value);
int kw_open_url(const char* url);
void kw_keep_awake(int on);
double kw_now_ms();
}
