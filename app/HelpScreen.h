// The help screen's lines and where their baselines start.
#ifndef HELP_SCREEN_H
#define HELP_SCREEN_H

struct HelpLine
{
	float x;
	float y;
	const char* text;
};

extern const HelpLine kHelpLines[];
extern const int kHelpLineCount;

#endif // HELP_SCREEN_H
