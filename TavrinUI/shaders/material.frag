#version 440
// A material surface in one pass: what lies behind (already scaled down),
// blurred with a 5 x 5 tent of linear taps, under a translucent tint, cut to a
// rounded rectangle with an antialiased edge.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 tint;
    vec2 itemSize;
    vec2 texel;
    float radius;
};
layout(binding = 1) uniform sampler2D source;

float roundedMask(vec2 p)
{
    vec2 half_ = itemSize * 0.5;
    vec2 q = abs(p - half_) - (half_ - vec2(radius));
    float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    return clamp(0.5 - d, 0.0, 1.0);
}

void main()
{
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (int y = -2; y <= 2; ++y) {
        for (int x = -2; x <= 2; ++x) {
            float w = float(3 - abs(x)) * float(3 - abs(y));
            sum += texture(source, qt_TexCoord0 + vec2(float(x), float(y)) * texel * 1.5) * w;
            total += w;
        }
    }
    vec4 behind = sum / total;
    // Tint arrives premultiplied: lay it over what is behind.
    vec4 color = tint + behind * (1.0 - tint.a);
    fragColor = color * roundedMask(qt_TexCoord0 * itemSize) * qt_Opacity;
}
