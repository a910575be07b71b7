/*
 * Writes the QuakeC text that the benchmark compiles: a base program and a set of patches for it.
 * Fixed templates hold the code, Fill puts names and numbers into them, and the Append functions
 * draw those numbers from a seeded generator and add one module each to a string. BenchBaseProgram
 * strings modules together into a file per monster, while MakePatch builds a patch in two forms, a
 * portable one in plain QuakeC and a full one that adds replacements and bindings. Each module
 * puts its prefix into the names it defines, so two modules of one kind need different prefixes.
 */
#include "bench_package/bench_quakec.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "bench_package/bench_random.h"
#include "support/quake_engine.h"

namespace bldosrt::bench {
namespace {

using Fills = std::initializer_list<std::pair<std::string_view, std::string>>;

// The template with every "%NAME%" replaced by its text.
std::string Fill(std::string_view text, Fills fills) {
  // Copies the text up to a mark, then the value, then goes on behind the closing sign. For
  // "%P%_run1" with P as "ogre" the mark is at 0 and the end at 2, the key is "P", and the loop
  // continues at 3, where no further sign is found and "_run1" is added after the loop.
  std::string out;
  out.reserve(text.size() + 256);
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t mark = text.find('%', at);
    if (mark == std::string_view::npos) break;
    // Signs are paired from left to right, so "%S%%I%" reads as S followed by I. A template must
    // therefore hold its percent signs in pairs and cannot use one as plain text.
    const std::size_t end = text.find('%', mark + 1);
    out.append(text, at, mark - at);
    const std::string_view key = text.substr(mark + 1, end - mark - 1);
    const auto fill = std::find_if(fills.begin(), fills.end(), [&](const auto& pair) { return pair.first == key; });
    // A key without a value comes out as its bare name: a misspelt %HEALT% leaves the word HEALT
    // in the QuakeC. When a key is listed twice the first value counts.
    out += fill != fills.end() ? fill->second : std::string(key);
    // `at` moves only through the template, so a value is not searched for marks in its turn.
    at = end + 1;
  }
  // Adds what is left behind the last mark, or the whole text when it has none.
  out.append(text, at, std::string_view::npos);
  return out;
}

// Several templates write "0." or "1." right before a mark, so the number becomes the digits after
// the point: 5 gives 0.5, but 10 would give 0.10, less than 0.9. Such values are drawn with bounds
// of 1 and 9.
std::string Number(int value) { return std::to_string(value); }

// Built-ins, constants, fields and globals beyond the engine's system definitions, as Quake's
// defs.qc declares them.
constexpr const char* kDefinitions = R"qc(
// built-in functions
void(vector ang) makevectors = #1;
void(entity e, vector o) setorigin = #2;
void(entity e, string m) setmodel = #3;
void(entity e, vector min, vector max) setsize = #4;
float() random = #7;
void(entity e, float chan, string samp, float vol, float atten) sound = #8;
vector(vector v) normalize = #9;
void(string e) error = #10;
void(string e) objerror = #11;
float(vector v) vlen = #12;
float(vector v) vectoyaw = #13;
entity() spawn = #14;
void(entity e) remove = #15;
void(vector v1, vector v2, float nomonsters, entity forent) traceline = #16;
entity() checkclient = #17;
entity(entity start, .string fld, string match) find = #18;
string(string s) precache_sound = #19;
string(string s) precache_model = #20;
void(entity client, string s) stuffcmd = #21;
entity(vector org, float rad) findradius = #22;
void(string s) bprint = #23;
void(entity client, string s) sprint = #24;
void(string s) dprint = #25;
string(float f) ftos = #26;
string(vector v) vtos = #27;
float(float yaw, float dist) walkmove = #32;
float() droptofloor = #34;
void(float lstyle, string value) lightstyle = #35;
float(float v) rint = #36;
float(float v) floor = #37;
float(float v) ceil = #38;
float(entity e) checkbottom = #40;
float(vector v) pointcontents = #41;
float(float f) fabs = #43;
vector(entity e, float missilespeed) aim = #44;
float(string s) cvar = #45;
void(string s) localcmd = #46;
entity(entity e) nextent = #47;
void(vector o, vector d, float color, float howmany) particle = #48;
void() ChangeYaw = #49;
vector(vector v) vectoangles = #51;
void(float to, float f) WriteByte = #52;
void(float to, float f) WriteShort = #54;
void(float to, float f) WriteCoord = #56;
void(float to, string s) WriteString = #58;
void(float to, entity s) WriteEntity = #59;
void(float step) movetogoal = #67;
void(entity e) makestatic = #69;
void(string s) changelevel = #70;
void(string var, string val) cvar_set = #72;
void(entity client, string s) centerprint = #73;
void(vector pos, string samp, float vol, float atten) ambientsound = #74;
void(entity e) setspawnparms = #78;

// constants
float FALSE = 0;
float TRUE = 1;
float FL_FLY = 1;
float FL_SWIM = 2;
float FL_CLIENT = 8;
float FL_INWATER = 16;
float FL_MONSTER = 32;
float FL_GODMODE = 64;
float FL_NOTARGET = 128;
float FL_ITEM = 256;
float FL_ONGROUND = 512;
float FL_PARTIALGROUND = 1024;
float FL_WATERJUMP = 2048;
float FL_JUMPRELEASED = 4096;
float MOVETYPE_NONE = 0;
float MOVETYPE_WALK = 3;
float MOVETYPE_STEP = 4;
float MOVETYPE_FLY = 5;
float MOVETYPE_TOSS = 6;
float MOVETYPE_PUSH = 7;
float MOVETYPE_NOCLIP = 8;
float MOVETYPE_FLYMISSILE = 9;
float MOVETYPE_BOUNCE = 10;
float SOLID_NOT = 0;
float SOLID_TRIGGER = 1;
float SOLID_BBOX = 2;
float SOLID_SLIDEBOX = 3;
float SOLID_BSP = 4;
float RANGE_MELEE = 0;
float RANGE_NEAR = 1;
float RANGE_MID = 2;
float RANGE_FAR = 3;
float DEAD_NO = 0;
float DEAD_DYING = 1;
float DEAD_DEAD = 2;
float DAMAGE_NO = 0;
float DAMAGE_YES = 1;
float DAMAGE_AIM = 2;
float IT_SHOTGUN = 1;
float IT_SUPER_SHOTGUN = 2;
float IT_NAILGUN = 4;
float IT_SUPER_NAILGUN = 8;
float IT_GRENADE_LAUNCHER = 16;
float IT_ROCKET_LAUNCHER = 32;
float IT_LIGHTNING = 64;
float IT_SHELLS = 256;
float IT_NAILS = 512;
float IT_ROCKETS = 1024;
float IT_CELLS = 2048;
float IT_AXE = 4096;
float IT_ARMOR1 = 8192;
float IT_ARMOR2 = 16384;
float IT_ARMOR3 = 32768;
float IT_KEY1 = 131072;
float IT_KEY2 = 262144;
float IT_QUAD = 4194304;
float CONTENT_EMPTY = -1;
float CONTENT_SOLID = -2;
float CONTENT_WATER = -3;
float CONTENT_SLIME = -4;
float CONTENT_LAVA = -5;
float CONTENT_SKY = -6;
float CHAN_AUTO = 0;
float CHAN_WEAPON = 1;
float CHAN_VOICE = 2;
float CHAN_ITEM = 3;
float CHAN_BODY = 4;
float ATTN_NONE = 0;
float ATTN_NORM = 1;
float ATTN_IDLE = 2;
float ATTN_STATIC = 3;
float MSG_BROADCAST = 0;
float MSG_ONE = 1;
float MSG_ALL = 2;
float SVC_TEMPENTITY = 23;
float SVC_KILLEDMONSTER = 27;
float SVC_FOUNDSECRET = 28;
float TE_SPIKE = 0;
float TE_SUPERSPIKE = 1;
float TE_GUNSHOT = 2;
float TE_EXPLOSION = 3;
float TE_LIGHTNING1 = 5;
float TE_WIZSPIKE = 7;
float TE_KNIGHTSPIKE = 8;
float TE_LAVASPLASH = 10;
float TE_TELEPORT = 11;
float STATE_TOP = 0;
float STATE_BOTTOM = 1;
float STATE_UP = 2;
float STATE_DOWN = 3;
float AS_STRAIGHT = 1;
float AS_SLIDING = 2;
float AS_MELEE = 3;
float AS_MISSILE = 4;
vector VEC_ORIGIN = '0 0 0';
vector VEC_HULL_MIN = '-16 -16 -24';
vector VEC_HULL_MAX = '16 16 32';

// fields
.string wad;
.string map;
.float worldtype;
.string killtarget;
.float light_lev;
.float style;
.void() th_stand;
.void() th_walk;
.void() th_run;
.void() th_missile;
.void() th_melee;
.void(entity attacker, float damage) th_pain;
.void() th_die;
.entity oldenemy;
.float speed;
.float lefty;
.float search_time;
.float attack_state;
.float walkframe;
.float attack_finished;
.float pain_finished;
.float invincible_finished;
.float invisible_finished;
.float super_damage_finished;
.float radsuit_finished;
.float show_hostile;
.float jump_flag;
.float swim_flag;
.float air_finished;
.float bubble_count;
.string deathtype;
.string mdl;
.vector mangle;
.float t_length;
.float t_width;
.vector dest;
.vector dest1;
.vector dest2;
.float wait;
.float delay;
.entity trigger_field;
.string noise4;
.float pausetime;
.entity movetarget;
.float aflag;
.float dmg;
.float cnt;
.void() think1;
.vector finaldest;
.vector finalangle;
.float count;
.float lip;
.float state;
.vector pos1;
.vector pos2;
.float height;
.float waitmin;
.float waitmax;
.float distance;
.float volume;
.float healamount;
.float healtype;

// globals
entity activator;
entity damage_attacker;
entity newmis;
entity lastspawn;
entity sight_entity;
float sight_entity_time;
float framecount;
float skill;
float movedist;
float enemy_vis;
float enemy_infront;
float enemy_range;
float enemy_yaw;
float intermission_running;
float intermission_exittime;
string nextmap;
string string_null;
)qc";

// The base program's own helpers, which the modules and the patches call.
constexpr const char* kCoreCode = R"qc(
void() SUB_Null = {};

void() SUB_Remove = { remove(self); };

float() crandom =
{
	return 2 * (random() - 0.5);
};

float(float v) anglemod =
{
	while (v >= 360)
		v = v - 360;
	while (v < 0)
		v = v + 360;
	return v;
};

void() SetMovedir =
{
	if (self.angles == '0 -1 0')
		self.movedir = '0 0 1';
	else if (self.angles == '0 -2 0')
		self.movedir = '0 0 -1';
	else
	{
		makevectors(self.angles);
		self.movedir = v_forward;
	}
	self.angles = '0 0 0';
};

void() InitTrigger =
{
	if (self.angles != '0 0 0')
		SetMovedir();
	self.solid = SOLID_TRIGGER;
	setmodel(self, self.model);
	self.movetype = MOVETYPE_NONE;
	self.modelindex = 0;
	self.model = "";
};

void() SUB_CalcMoveDone =
{
	setorigin(self, self.finaldest);
	self.velocity = '0 0 0';
	self.nextthink = -1;
	if (self.think1)
		self.think1();
};

void(vector tdest, float tspeed, void() func) SUB_CalcMove =
{
	local vector vdestdelta;
	local float len, traveltime;

	if (!tspeed)
		objerror("No speed is defined!");
	self.think1 = func;
	self.finaldest = tdest;
	self.think = SUB_CalcMoveDone;
	if (tdest == self.origin)
	{
		self.velocity = '0 0 0';
		self.nextthink = self.ltime + 0.1;
		return;
	}
	vdestdelta = tdest - self.origin;
	len = vlen(vdestdelta);
	traveltime = len / tspeed;
	if (traveltime < 0.1)
	{
		self.velocity = '0 0 0';
		self.nextthink = self.ltime + 0.1;
		return;
	}
	self.nextthink = self.ltime + traveltime;
	self.velocity = vdestdelta * (1 / traveltime);
};

void() SUB_UseTargets =
{
	local entity t, stemp, otemp, act;

	if (activator.classname == "player" && self.message != "")
	{
		centerprint(activator, self.message);
		if (!self.noise)
			sound(activator, CHAN_VOICE, "misc/talk.wav", 1, ATTN_NORM);
	}
	if (self.killtarget)
	{
		t = world;
		do
		{
			t = find(t, targetname, self.killtarget);
			if (!t)
				return;
			remove(t);
		} while (1);
	}
	if (self.target)
	{
		act = activator;
		t = world;
		do
		{
			t = find(t, targetname, self.target);
			if (!t)
				return;
			stemp = self;
			otemp = other;
			self = t;
			other = stemp;
			if (self.use)
				self.use();
			self = stemp;
			other = otemp;
			activator = act;
		} while (1);
	}
};

void(float normal) SUB_AttackFinished =
{
	self.cnt = 0;
	if (skill != 3)
		self.attack_finished = time + normal;
};

void(vector org, float damage) SpawnBlood =
{
	particle(org, '0 0 0', 73, damage * 2);
};

vector(float dm) VelocityForDamage =
{
	local vector v;

	v_x = 100 * crandom();
	v_y = 100 * crandom();
	v_z = 200 + 100 * random();
	if (dm > -50)
		v = v * 0.7;
	else if (dm > -200)
		v = v * 2;
	else
		v = v * 10;
	return v;
};

void(string gibname, float dm) ThrowGib =
{
	local entity gib;

	gib = spawn();
	gib.origin = self.origin;
	setmodel(gib, gibname);
	setsize(gib, '0 0 0', '0 0 0');
	gib.velocity = VelocityForDamage(dm);
	gib.movetype = MOVETYPE_BOUNCE;
	gib.solid = SOLID_NOT;
	gib.avelocity_x = random() * 600;
	gib.avelocity_y = random() * 600;
	gib.avelocity_z = random() * 600;
	gib.think = SUB_Remove;
	gib.ltime = time;
	gib.nextthink = time + 10 + random() * 10;
	gib.frame = 0;
	gib.flags = 0;
};

void(string gibname, float dm) ThrowHead =
{
	setmodel(self, gibname);
	self.frame = 0;
	self.nextthink = -1;
	self.movetype = MOVETYPE_BOUNCE;
	self.takedamage = DAMAGE_NO;
	self.solid = SOLID_NOT;
	self.view_ofs = '0 0 8';
	setsize(self, '-16 -16 0', '16 16 56');
	self.velocity = VelocityForDamage(dm);
	self.origin_z = self.origin_z - 24;
	self.flags = self.flags - (self.flags & FL_ONGROUND);
	self.avelocity = crandom() * '0 600 0';
};

void() BecomeExplosion =
{
	WriteByte(MSG_BROADCAST, SVC_TEMPENTITY);
	WriteByte(MSG_BROADCAST, TE_EXPLOSION);
	WriteCoord(MSG_BROADCAST, self.origin_x);
	WriteCoord(MSG_BROADCAST, self.origin_y);
	WriteCoord(MSG_BROADCAST, self.origin_z);
	remove(self);
};

void(vector org) spawn_tfog =
{
	WriteByte(MSG_BROADCAST, SVC_TEMPENTITY);
	WriteByte(MSG_BROADCAST, TE_TELEPORT);
	WriteCoord(MSG_BROADCAST, org_x);
	WriteCoord(MSG_BROADCAST, org_y);
	WriteCoord(MSG_BROADCAST, org_z);
	sound(self, CHAN_VOICE, "misc/r_tele1.wav", 1, ATTN_NORM);
};

void() monster_death_use =
{
	if (self.flags & FL_FLY)
		self.flags = self.flags - FL_FLY;
	if (self.flags & FL_SWIM)
		self.flags = self.flags - FL_SWIM;
	if (!self.target)
		return;
	activator = self.enemy;
	SUB_UseTargets();
};

void(entity targ, entity attacker) Killed =
{
	local entity oself;

	oself = self;
	self = targ;
	if (self.health < -99)
		self.health = -99;
	if (self.movetype == MOVETYPE_PUSH || self.movetype == MOVETYPE_NONE)
	{
		self.th_die();
		self = oself;
		return;
	}
	self.enemy = attacker;
	if (self.flags & FL_MONSTER)
	{
		killed_monsters = killed_monsters + 1;
		WriteByte(MSG_ALL, SVC_KILLEDMONSTER);
	}
	self.takedamage = DAMAGE_NO;
	self.touch = SUB_Null;
	monster_death_use();
	self.th_die();
	self = oself;
};

void(entity targ, entity inflictor, entity attacker, float damage) T_Damage =
{
	local vector dir;
	local entity oldself;
	local float save, take;

	if (!targ.takedamage)
		return;
	damage_attacker = attacker;
	if (attacker.super_damage_finished > time)
		damage = damage * 4;
	save = ceil(targ.armortype * damage);
	if (save >= targ.armorvalue)
	{
		save = targ.armorvalue;
		targ.armortype = 0;
		targ.items = targ.items - (targ.items & (IT_ARMOR1 | IT_ARMOR2 | IT_ARMOR3));
	}
	targ.armorvalue = targ.armorvalue - save;
	take = ceil(damage - save);
	if (targ.flags & FL_CLIENT)
	{
		targ.dmg_take = targ.dmg_take + take;
		targ.dmg_save = targ.dmg_save + save;
		targ.dmg_inflictor = inflictor;
	}
	if (inflictor != world && targ.movetype == MOVETYPE_WALK)
	{
		dir = targ.origin - (inflictor.absmin + inflictor.absmax) * 0.5;
		dir = normalize(dir);
		targ.velocity = targ.velocity + dir * damage * 8;
	}
	if (targ.flags & FL_GODMODE)
		return;
	targ.health = targ.health - take;
	if (targ.health <= 0)
	{
		Killed(targ, attacker);
		return;
	}
	oldself = self;
	self = targ;
	if (self.th_pain)
	{
		self.th_pain(attacker, take);
		if (skill == 3)
			self.pain_finished = time + 5;
	}
	self = oldself;
};

void(entity inflictor, entity attacker, float damage, entity ignore) T_RadiusDamage =
{
	local float points;
	local entity head;
	local vector org;

	head = findradius(inflictor.origin, damage + 40);
	while (head)
	{
		if (head != ignore)
		{
			if (head.takedamage)
			{
				org = head.origin + (head.mins + head.maxs) * 0.5;
				points = 0.5 * vlen(inflictor.origin - org);
				if (points < 0)
					points = 0;
				points = damage - points;
				if (head == attacker)
					points = points * 0.5;
				if (points > 0)
					T_Damage(head, inflictor, attacker, points);
			}
		}
		head = head.chain;
	}
};

float(entity e, float amount, float ignore) T_Heal =
{
	if (e.health <= 0)
		return 0;
	if ((!ignore) && (e.health >= other.max_health))
		return 0;
	amount = ceil(amount);
	e.health = e.health + amount;
	if ((!ignore) && (e.health >= other.max_health))
		e.health = other.max_health;
	if (e.health > 250)
		e.health = 250;
	return 1;
};

float(entity targ) visible =
{
	local vector spot1, spot2;

	spot1 = self.origin + self.view_ofs;
	spot2 = targ.origin + targ.view_ofs;
	traceline(spot1, spot2, TRUE, self);
	if (trace_inopen && trace_inwater)
		return FALSE;
	if (trace_fraction == 1)
		return TRUE;
	return FALSE;
};

float(entity targ) infront =
{
	local vector vec;
	local float dot;

	makevectors(self.angles);
	vec = targ.origin - self.origin;
	vec = normalize(vec);
	dot = vec * v_forward;
	if (dot > 0.3)
		return TRUE;
	return FALSE;
};

float(entity targ) range =
{
	local vector spot1, spot2;
	local float r;

	spot1 = self.origin + self.view_ofs;
	spot2 = targ.origin + targ.view_ofs;
	r = vlen(spot1 - spot2);
	if (r < 120)
		return RANGE_MELEE;
	if (r < 500)
		return RANGE_NEAR;
	if (r < 1000)
		return RANGE_MID;
	return RANGE_FAR;
};

float() FacingIdeal =
{
	local float delta;

	delta = anglemod(self.angles_y - self.ideal_yaw);
	if (delta > 45 && delta < 315)
		return FALSE;
	return TRUE;
};

void() HuntTarget =
{
	self.goalentity = self.enemy;
	self.think = self.th_run;
	self.ideal_yaw = vectoyaw(self.enemy.origin - self.origin);
	self.nextthink = time + 0.1;
	SUB_AttackFinished(1);
};

float() FindTarget =
{
	local entity client;
	local float r;

	if (sight_entity_time >= time - 0.1 && !(self.spawnflags & 3))
	{
		client = sight_entity;
		if (client.enemy == self.enemy)
			return FALSE;
	}
	else
	{
		client = checkclient();
		if (!client)
			return FALSE;
	}
	if (client == self.enemy)
		return FALSE;
	if (client.flags & FL_NOTARGET)
		return FALSE;
	r = range(client);
	if (r == RANGE_FAR)
		return FALSE;
	if (!visible(client))
		return FALSE;
	if (r == RANGE_NEAR)
	{
		if (client.show_hostile < time && !infront(client))
			return FALSE;
	}
	self.enemy = client;
	if (self.enemy.classname != "player")
	{
		self.enemy = self.enemy.enemy;
		if (self.enemy.classname != "player")
		{
			self.enemy = world;
			return FALSE;
		}
	}
	HuntTarget();
	return TRUE;
};

void(float dist) ai_forward =
{
	walkmove(self.angles_y, dist);
};

void(float dist) ai_back =
{
	walkmove((self.angles_y + 180), dist);
};

void(float dist) ai_pain =
{
	ai_back(dist);
};

void() ai_face =
{
	self.ideal_yaw = vectoyaw(self.enemy.origin - self.origin);
	ChangeYaw();
};

void(float d) ai_charge =
{
	ai_face();
	movetogoal(d);
};

void() ai_stand =
{
	if (FindTarget())
		return;
	if (time > self.pausetime)
	{
		self.th_walk();
		return;
	}
};

void(float dist) ai_walk =
{
	movedist = dist;
	if (FindTarget())
		return;
	movetogoal(dist);
};

void(float dist) ai_run =
{
	movedist = dist;
	if (self.enemy.health <= 0)
	{
		self.enemy = world;
		if (self.oldenemy.health > 0)
		{
			self.enemy = self.oldenemy;
			HuntTarget();
		}
		else
		{
			if (self.movetarget)
				self.th_walk();
			else
				self.th_stand();
			return;
		}
	}
	self.show_hostile = time + 1;
	enemy_vis = visible(self.enemy);
	if (enemy_vis)
		self.search_time = time + 5;
	enemy_infront = infront(self.enemy);
	enemy_range = range(self.enemy);
	enemy_yaw = vectoyaw(self.enemy.origin - self.origin);
	if (self.attack_state == AS_MISSILE)
	{
		ai_face();
		if (FacingIdeal())
		{
			self.th_missile();
			self.attack_state = AS_STRAIGHT;
		}
		return;
	}
	movetogoal(dist);
};

void(void() thinkst) SUB_CheckRefire =
{
	if (skill != 3)
		return;
	if (self.cnt == 1)
		return;
	if (!visible(self.enemy))
		return;
	self.cnt = 1;
	self.think = thinkst;
};

void() walkmonster_start_go =
{
	self.origin_z = self.origin_z + 1;
	droptofloor();
	if (!walkmove(0, 0))
	{
		dprint("walkmonster in wall at: ");
		dprint(vtos(self.origin));
		dprint("\n");
	}
	self.takedamage = DAMAGE_AIM;
	self.ideal_yaw = self.angles * '0 1 0';
	if (!self.yaw_speed)
		self.yaw_speed = 20;
	self.view_ofs = '0 0 25';
	self.flags = self.flags | FL_MONSTER;
	if (self.target)
	{
		self.movetarget = find(world, targetname, self.target);
		self.goalentity = self.movetarget;
		self.ideal_yaw = vectoyaw(self.goalentity.origin - self.origin);
		if (!self.movetarget)
		{
			dprint("Monster can't find target at ");
			dprint(vtos(self.origin));
			dprint("\n");
		}
		self.th_walk();
	}
	else
	{
		self.pausetime = 99999999;
		self.th_stand();
	}
	self.nextthink = self.nextthink + random() * 0.5;
};

void() walkmonster_start =
{
	self.nextthink = self.nextthink + random() * 0.5;
	self.think = walkmonster_start_go;
	total_monsters = total_monsters + 1;
};

void() W_SetCurrentAmmo =
{
	self.items = self.items - (self.items & (IT_SHELLS | IT_NAILS | IT_ROCKETS | IT_CELLS));
	if (self.weapon == IT_AXE)
	{
		self.currentammo = 0;
		self.weaponmodel = "progs/v_axe.mdl";
	}
	else if (self.weapon == IT_SHOTGUN)
	{
		self.currentammo = self.ammo_shells;
		self.weaponmodel = "progs/v_shot.mdl";
		self.items = self.items | IT_SHELLS;
	}
	else if (self.weapon == IT_NAILGUN)
	{
		self.currentammo = self.ammo_nails;
		self.weaponmodel = "progs/v_nail.mdl";
		self.items = self.items | IT_NAILS;
	}
	else if (self.weapon == IT_ROCKET_LAUNCHER)
	{
		self.currentammo = self.ammo_rockets;
		self.weaponmodel = "progs/v_rock.mdl";
		self.items = self.items | IT_ROCKETS;
	}
	else
	{
		self.currentammo = 0;
		self.weaponmodel = "";
	}
	self.weaponframe = 0;
};

float() W_BestWeapon =
{
	if (self.ammo_rockets >= 1 && (self.items & IT_ROCKET_LAUNCHER))
		return IT_ROCKET_LAUNCHER;
	if (self.ammo_nails >= 1 && (self.items & IT_NAILGUN))
		return IT_NAILGUN;
	if (self.ammo_shells >= 1 && (self.items & IT_SHOTGUN))
		return IT_SHOTGUN;
	return IT_AXE;
};

void() W_Attack =
{
	makevectors(self.v_angle);
	self.show_hostile = time + 1;
	if (self.weapon == IT_AXE)
	{
		sound(self, CHAN_WEAPON, "weapons/ax1.wav", 1, ATTN_NORM);
		self.attack_finished = time + 0.5;
	}
	else
	{
		sound(self, CHAN_WEAPON, "weapons/guncock.wav", 1, ATTN_NORM);
		self.currentammo = self.currentammo - 1;
		self.attack_finished = time + 0.5;
	}
};

void() W_ChangeWeapon =
{
	local float it;

	it = self.items;
	if (self.impulse == 1)
		self.weapon = IT_AXE;
	else if (self.impulse == 2 && (it & IT_SHOTGUN))
		self.weapon = IT_SHOTGUN;
	else if (self.impulse == 4 && (it & IT_NAILGUN))
		self.weapon = IT_NAILGUN;
	else if (self.impulse == 7 && (it & IT_ROCKET_LAUNCHER))
		self.weapon = IT_ROCKET_LAUNCHER;
	else
		sprint(self, "no weapon.\n");
	W_SetCurrentAmmo();
};

void() ImpulseCommands =
{
	if (self.impulse >= 1 && self.impulse <= 8)
		W_ChangeWeapon();
	self.impulse = 0;
};

void() W_WeaponFrame =
{
	if (time < self.attack_finished)
		return;
	ImpulseCommands();
	if (self.button0)
		W_Attack();
};

void() main = {};

void() StartFrame =
{
	skill = cvar("skill");
	framecount = framecount + 1;
};

void() PlayerJump =
{
	if (self.flags & FL_WATERJUMP)
		return;
	if (!(self.flags & FL_ONGROUND))
		return;
	if (!(self.flags & FL_JUMPRELEASED))
		return;
	self.flags = self.flags - (self.flags & FL_JUMPRELEASED);
	self.flags = self.flags - FL_ONGROUND;
	self.button2 = 0;
	sound(self, CHAN_BODY, "player/plyrjmp8.wav", 1, ATTN_NORM);
	self.velocity_z = self.velocity_z + 270;
};

void() PlayerPreThink =
{
	if (intermission_running)
		return;
	makevectors(self.v_angle);
	if (self.deadflag >= DEAD_DEAD)
		return;
	if (self.button2)
		PlayerJump();
	else
		self.flags = self.flags | FL_JUMPRELEASED;
};

void() PlayerPostThink =
{
	if (self.view_ofs == '0 0 0')
		return;
	if (self.deadflag)
		return;
	W_WeaponFrame();
};

void() ClientKill = {};

void() ClientConnect =
{
	bprint(self.netname);
	bprint(" entered the game\n");
};

void() PutClientInServer =
{
	self.classname = "player";
	self.health = 100;
	self.takedamage = DAMAGE_AIM;
	self.solid = SOLID_SLIDEBOX;
	self.movetype = MOVETYPE_WALK;
	self.max_health = 100;
	self.flags = FL_CLIENT;
	self.items = IT_SHOTGUN | IT_AXE;
	self.ammo_shells = 25;
	self.weapon = IT_SHOTGUN;
	W_SetCurrentAmmo();
	self.view_ofs = '0 0 22';
	setsize(self, VEC_HULL_MIN, VEC_HULL_MAX);
};

void() ClientDisconnect =
{
	bprint(self.netname);
	bprint(" left the game\n");
};

void() SetNewParms =
{
	parm1 = IT_SHOTGUN | IT_AXE;
	parm2 = 100;
	parm3 = 0;
	parm4 = 25;
};

void() SetChangeParms =
{
	parm1 = self.items;
	parm2 = self.health;
	parm3 = self.armorvalue;
	parm4 = self.ammo_shells;
};

void() info_player_start = {};

void() light =
{
	if (!self.targetname)
	{
		remove(self);
		return;
	}
	if (self.style >= 32)
		lightstyle(self.style, "m");
};

void() worldspawn =
{
	lastspawn = world;
	precache_model("progs/player.mdl");
	precache_sound("misc/talk.wav");
	lightstyle(0, "m");
	lightstyle(1, "mmnmmommommnonmmonqnmmo");
	lightstyle(2, "abcdefghijklmnopqrstuvwxyzyxwvutsrqponmlkjihgfedcba");
};
)qc";

// A monster in the manner of Quake's: frame functions that chain through their think headers,
// a missile, pain and death handlers, and the spawn function.
constexpr const char* kMonsterHead = R"qc(
/*
==============================================================================

%P%: %TITLE%

==============================================================================
*/

$frame stand1 stand2 stand3 stand4 stand5 stand6 stand7 stand8
$frame walk1 walk2 walk3 walk4 walk5 walk6 walk7 walk8 walk9 walk10 walk11 walk12
$frame run1 run2 run3 run4 run5 run6 run7 run8
$frame atta1 atta2 atta3 atta4 atta5 atta6 atta7 atta8 atta9
$frame pain1 pain2 pain3 pain4 pain5 pain6
$frame death1 death2 death3 death4 death5 death6 death7 death8 death9 death10

void() %P%_missile_touch =
{
	local float damg;

	if (other == self.owner)
		return;
	if (pointcontents(self.origin) == CONTENT_SKY)
	{
		remove(self);
		return;
	}
	damg = %DAMAGE% + random() * 10;
	if (other.health)
	{
		if (other.classname == "monster_%P%")
			damg = damg * 0.5;
		T_Damage(other, self, self.owner, damg);
	}
	T_RadiusDamage(self, self.owner, %RADIUS%, other);
	sound(self, CHAN_WEAPON, "%P%/hit.wav", 1, ATTN_NORM);
	BecomeExplosion();
};

void() %P%_fire =
{
	local vector org, dir;
	local entity missile;

	ai_face();
	makevectors(self.angles);
	org = self.origin + v_forward * 30 + v_right * 8 + '0 0 16';
	dir = self.enemy.origin + '0 0 10' - org;
	dir = normalize(dir);
	missile = spawn();
	missile.owner = self;
	missile.movetype = MOVETYPE_FLYMISSILE;
	missile.solid = SOLID_BBOX;
	missile.classname = "%P%_missile";
	missile.velocity = dir * %SPEED%;
	missile.angles = vectoangles(missile.velocity);
	missile.touch = %P%_missile_touch;
	missile.nextthink = time + 5;
	missile.think = SUB_Remove;
	setmodel(missile, "progs/%P%_ball.mdl");
	setsize(missile, '0 0 0', '0 0 0');
	setorigin(missile, org);
	sound(self, CHAN_WEAPON, "%P%/attack.wav", 1, ATTN_NORM);
};
)qc";

// Comes after the frame functions because it names the first frame of each sequence. The pain
// handler enters its sequence at frame 1, 3 or 5, so a flinch lasts six, four or two frames before
// the monster runs again, and `pain_finished` keeps further hits from restarting it at once. The
// death handler splits on how far health has fallen below zero: past the limit the body bursts
// into gibs, otherwise the death sequence starts. The spawn function stores these names in the
// `th_` fields, through which the base program's helpers call them.
constexpr const char* kMonsterTail = R"qc(
void(entity attacker, float damage) %P%_pain =
{
	local float r;

	if (self.pain_finished > time)
		return;
	r = random();
	if (r < 0.25)
	{
		self.pain_finished = time + 1;
		sound(self, CHAN_VOICE, "%P%/pain1.wav", 1, ATTN_NORM);
		%P%_pain1();
	}
	else if (r < 0.5 && damage > 20)
	{
		self.pain_finished = time + 2;
		sound(self, CHAN_VOICE, "%P%/pain2.wav", 1, ATTN_NORM);
		%P%_pain3();
	}
	else
	{
		self.pain_finished = time + 0.5;
		%P%_pain5();
	}
};

void() %P%_die =
{
	if (self.health < -%GIB%)
	{
		sound(self, CHAN_VOICE, "player/udeath.wav", 1, ATTN_NORM);
		ThrowGib("progs/gib1.mdl", self.health);
		ThrowGib("progs/gib2.mdl", self.health);
		ThrowGib("progs/gib3.mdl", self.health);
		ThrowHead("progs/h_%P%.mdl", self.health);
		return;
	}
	sound(self, CHAN_VOICE, "%P%/death1.wav", 1, ATTN_NORM);
	%P%_death1();
};

/*QUAKED monster_%P% (1 0 0) (-16 -16 -24) (16 16 40) Ambush
*/
void() monster_%P% =
{
	if (deathmatch)
	{
		remove(self);
		return;
	}
	precache_model("progs/%P%.mdl");
	precache_model("progs/h_%P%.mdl");
	precache_model("progs/%P%_ball.mdl");
	precache_sound("%P%/attack.wav");
	precache_sound("%P%/hit.wav");
	precache_sound("%P%/idle.wav");
	precache_sound("%P%/pain1.wav");
	precache_sound("%P%/pain2.wav");
	precache_sound("%P%/death1.wav");
	self.solid = SOLID_SLIDEBOX;
	self.movetype = MOVETYPE_STEP;
	setmodel(self, "progs/%P%.mdl");
	setsize(self, '-16 -16 -24', '16 16 40');
	self.health = %HEALTH%;
	self.max_health = %HEALTH%;
	self.th_stand = %P%_stand1;
	self.th_walk = %P%_walk1;
	self.th_run = %P%_run1;
	self.th_missile = %P%_atta1;
	self.th_pain = %P%_pain;
	self.th_die = %P%_die;
	walkmonster_start();
};
)qc";

// A weapon: a spread of bullets traced one by one, and the firing function that spends ammo.
constexpr const char* kWeapon = R"qc(
void(float shotcount, float spread_h, float spread_v) %P%_fire_bullets =
{
	local vector direction, src, offset;
	local float shot;

	makevectors(self.v_angle);
	src = self.origin + v_forward * 10;
	src_z = self.absmin_z + self.size_z * 0.7;
	shot = 0;
	while (shot < shotcount)
	{
		offset = v_right * crandom() * spread_h + v_up * crandom() * spread_v;
		direction = v_forward + offset;
		traceline(src, src + direction * 2048, FALSE, self);
		if (trace_fraction != 1.0)
		{
			if (trace_ent.takedamage)
			{
				SpawnBlood(trace_endpos, %DAMAGE%);
				T_Damage(trace_ent, self, self, %DAMAGE%);
			}
			else
			{
				WriteByte(MSG_BROADCAST, SVC_TEMPENTITY);
				WriteByte(MSG_BROADCAST, TE_GUNSHOT);
				WriteCoord(MSG_BROADCAST, trace_endpos_x);
				WriteCoord(MSG_BROADCAST, trace_endpos_y);
				WriteCoord(MSG_BROADCAST, trace_endpos_z);
			}
		}
		shot = shot + 1;
	}
};

void() %P%_fire =
{
	if (self.ammo_shells < %AMMO%)
	{
		sprint(self, "not enough shells for the %P%\n");
		self.weapon = W_BestWeapon();
		W_SetCurrentAmmo();
		return;
	}
	self.currentammo = self.ammo_shells - %AMMO%;
	self.ammo_shells = self.currentammo;
	sound(self, CHAN_WEAPON, "weapons/%P%.wav", 1, ATTN_NORM);
	self.punchangle_x = -%KICK%;
	%P%_fire_bullets(%SHOTS%, 0.%SPREAD%, 0.%SPREAD%);
	self.attack_finished = time + 0.%DELAY%;
};
)qc";

// A trigger that counts the player's visits and fires its targets.
constexpr const char* kTrigger = R"qc(
void() %P%_trigger_touch =
{
	if (other.classname != "player")
		return;
	if (self.attack_finished > time)
		return;
	self.attack_finished = time + self.wait;
	self.cnt = self.cnt + 1;
	activator = other;
	if (self.cnt >= self.count && self.count > 0)
	{
		centerprint(other, "%TITLE% complete");
		sound(other, CHAN_ITEM, "misc/secret.wav", 1, ATTN_NORM);
		self.touch = SUB_Null;
		self.nextthink = time + 0.1;
		self.think = SUB_Remove;
	}
	else
	{
		sprint(other, "%TITLE%: ");
		sprint(other, ftos(self.count - self.cnt));
		sprint(other, " more to go\n");
	}
	SUB_UseTargets();
};

void() %P%_trigger_use =
{
	if (self.state == STATE_TOP)
	{
		self.state = STATE_BOTTOM;
		self.touch = SUB_Null;
	}
	else
	{
		self.state = STATE_TOP;
		self.touch = %P%_trigger_touch;
	}
};

/*QUAKED trigger_%P% (.5 .5 .5) ?
*/
void() trigger_%P% =
{
	InitTrigger();
	self.touch = %P%_trigger_touch;
	self.use = %P%_trigger_use;
	self.state = STATE_TOP;
	if (!self.wait)
		self.wait = %WAIT%;
	if (!self.count)
		self.count = %COUNT%;
	precache_sound("misc/secret.wav");
};
)qc";

// An item that heals whoever picks it up and comes back after a while.
constexpr const char* kItem = R"qc(
void() %P%_item_respawn =
{
	self.model = self.mdl;
	self.solid = SOLID_TRIGGER;
	sound(self, CHAN_VOICE, "items/itembk2.wav", 1, ATTN_NORM);
	setorigin(self, self.origin);
};

void() %P%_item_touch =
{
	if (other.classname != "player")
		return;
	if (other.health <= 0)
		return;
	if (!T_Heal(other, self.healamount, self.healtype))
		return;
	sprint(other, "You receive ");
	sprint(other, ftos(self.healamount));
	sprint(other, " health from the %P%\n");
	sound(other, CHAN_ITEM, self.noise, 1, ATTN_NORM);
	stuffcmd(other, "bf\n");
	self.model = string_null;
	self.solid = SOLID_NOT;
	self.nextthink = time + %RESPAWN%;
	self.think = %P%_item_respawn;
	activator = other;
	SUB_UseTargets();
};

/*QUAKED item_%P% (.3 .3 1) (0 0 0) (32 32 32)
*/
void() item_%P% =
{
	self.touch = %P%_item_touch;
	precache_model("maps/b_%P%.bsp");
	precache_sound("items/%P%.wav");
	setmodel(self, "maps/b_%P%.bsp");
	self.mdl = self.model;
	self.noise = "items/%P%.wav";
	self.healamount = %HEAL%;
	self.healtype = %HEALTYPE%;
	self.flags = FL_ITEM;
	self.solid = SOLID_TRIGGER;
	self.movetype = MOVETYPE_TOSS;
	setsize(self, '0 0 0', '32 32 56');
	self.nextthink = time + 0.2;
	self.think = SUB_Null;
};
)qc";

// A platform that moves between two heights through SUB_CalcMove.
constexpr const char* kPlatform = R"qc(
void() %P%_plat_hit_bottom =
{
	sound(self, CHAN_VOICE, self.noise1, 1, ATTN_NORM);
	self.state = STATE_BOTTOM;
};

void() %P%_plat_go_down =
{
	sound(self, CHAN_VOICE, self.noise, 1, ATTN_NORM);
	self.state = STATE_DOWN;
	SUB_CalcMove(self.pos2, self.speed, %P%_plat_hit_bottom);
};

void() %P%_plat_hit_top =
{
	sound(self, CHAN_VOICE, self.noise1, 1, ATTN_NORM);
	self.state = STATE_TOP;
	self.think = %P%_plat_go_down;
	self.nextthink = self.ltime + %WAIT%;
};

void() %P%_plat_go_up =
{
	sound(self, CHAN_VOICE, self.noise, 1, ATTN_NORM);
	self.state = STATE_UP;
	SUB_CalcMove(self.pos1, self.speed, %P%_plat_hit_top);
};

void() %P%_plat_touch =
{
	if (other.classname != "player")
		return;
	if (other.health <= 0)
		return;
	if (self.state == STATE_BOTTOM)
		%P%_plat_go_up();
	else if (self.state == STATE_TOP)
		self.nextthink = self.ltime + 1;
};

/*QUAKED func_%P%_plat (0 .5 .8) ?
*/
void() func_%P%_plat =
{
	if (!self.t_length)
		self.t_length = 80;
	if (!self.t_width)
		self.t_width = 10;
	self.noise = "plats/plat1.wav";
	self.noise1 = "plats/plat2.wav";
	precache_sound(self.noise);
	precache_sound(self.noise1);
	self.mangle = self.angles;
	self.angles = '0 0 0';
	self.classname = "plat";
	self.solid = SOLID_BSP;
	self.movetype = MOVETYPE_PUSH;
	setorigin(self, self.origin);
	setmodel(self, self.model);
	setsize(self, self.mins, self.maxs);
	if (!self.speed)
		self.speed = %SPEED%;
	self.pos1 = self.origin;
	self.pos2 = self.origin;
	if (self.height)
		self.pos2_z = self.origin_z - self.height;
	else
		self.pos2_z = self.origin_z - self.size_z + 8;
	self.touch = %P%_plat_touch;
	self.state = STATE_BOTTOM;
	setorigin(self, self.pos2);
};
)qc";

// Helpers of the kinds that mods are full of: counting, searching, naming, little sums.
constexpr const char* kUtilities = R"qc(
float(vector org, float radius) %P%_count_monsters =
{
	local entity e;
	local float n;

	n = 0;
	e = findradius(org, radius);
	while (e)
	{
		if (e.flags & FL_MONSTER)
		{
			if (e.health > 0)
				n = n + 1;
		}
		e = e.chain;
	}
	return n;
};

entity(string name) %P%_find_named =
{
	local entity e, best;
	local float bestdist, d;

	best = world;
	bestdist = 99999;
	e = world;
	do
	{
		e = find(e, classname, name);
		if (e)
		{
			d = vlen(e.origin - self.origin);
			if (d < bestdist)
			{
				bestdist = d;
				best = e;
			}
		}
	} while (e);
	return best;
};

string(float n) %P%_rank =
{
	if (n < %STEP%)
		return "%P% recruit";
	if (n < %STEP2%)
		return "%P% private";
	if (n < %STEP3%)
		return "%P% sergeant";
	if (n < %STEP4%)
		return "%P% captain";
	return "%P% general";
};

float(float a, float b) %P%_blend =
{
	local float t;

	t = a * 0.%MIX% + b * (1 - 0.%MIX%);
	if (t > %LIMIT%)
		t = %LIMIT%;
	else if (t < -%LIMIT%)
		t = -%LIMIT%;
	return t;
};

vector(vector org, float dist) %P%_ahead =
{
	local vector v;

	makevectors(self.angles);
	v = org + v_forward * dist + v_up * %UP%;
	traceline(org, v, TRUE, self);
	if (trace_fraction < 1)
		v = trace_endpos - v_forward * 8;
	return v;
};

void(entity who, float amount) %P%_report =
{
	local string label;

	label = %P%_rank(who.frags);
	sprint(who, label);
	sprint(who, ": ");
	sprint(who, ftos(amount));
	sprint(who, " at ");
	sprint(who, vtos(who.origin));
	sprint(who, "\n");
};
)qc";

// The part of a patch that only this run-time's dialect knows: functions that replace the base
// program's and still run them as "inherited", and key bindings.
constexpr const char* kReplacements = R"qc(
// %P%: the player's %P% charge fills while the player lives
void() PlayerPreThink =
{
	inherited();
	if (self.health > 0 && self.%P%_charge < %LIMIT%)
		self.%P%_charge = self.%P%_charge + frametime * %RATE%;
};

void(entity targ, entity inflictor, entity attacker, float damage) T_Damage =
{
	if (targ.classname == "monster_%P%" && attacker.classname == "player")
		damage = damage * 1.%BONUS%;
	if (targ.%P%_shielded > time)
		damage = damage * 0.5;
	inherited(targ, inflictor, attacker, damage);
};

void() worldspawn =
{
	inherited();
	precache_model("progs/%P%.mdl");
	precache_sound("%P%/activate.wav");
	%P%_count = 0;
};
)qc";

// The functions that the bindings of a patch name.
constexpr const char* kBoundFunctions = R"qc(
void() %P%_activate =
{
	if (self.%P%_charge < %COST%)
	{
		sprint(self, "the %P% is not charged yet\n");
		return;
	}
	self.%P%_charge = self.%P%_charge - %COST%;
	self.%P%_shielded = time + %LENGTH%;
	%P%_count = %P%_count + 1;
	sound(self, CHAN_ITEM, "%P%/activate.wav", 1, ATTN_NORM);
	%P%_report(self, %P%_count_monsters(self.origin, 512));
};

void(float on) %P%_aim =
{
	if (on)
	{
		self.%P%_aiming = 1;
		self.%P%_target = %P%_ahead(self.origin + self.view_ofs, %RANGE%);
	}
	else
	{
		self.%P%_aiming = 0;
		if (vlen(self.%P%_target - self.origin) < %RANGE%)
			setorigin(self, self.%P%_target);
	}
};
)qc";

// Each name becomes the prefix of a patch's functions and fields, so it must be a valid QuakeC
// identifier and must differ from the others and from the base monsters: with a base monster's
// name, `monster_` plus the name would be defined twice in the combined program. A list shorter
// than the array's size would leave empty names at its end.
constexpr std::array<std::string_view, 20> kThemes = {
    "lantern", "jetpack", "grapple", "turret", "beacon", "mine",   "shield", "drone", "warp",  "flare",
    "radar",   "sentry",  "trap",    "crystal", "spore", "vortex", "sniper", "medic", "magma", "frost"};

// Each name gives a source file, the prefix of its modules and a class name. The maps place
// `monster_army`, so "army" has to stay for their monsters to have a spawn function.
constexpr std::array<std::string_view, 14> kBaseMonsters = {"army",    "dog",      "ogre",   "knight", "wizard",
                                                            "demon",   "shambler", "zombie", "fish",   "tarbaby",
                                                            "enforcer", "hknight", "shalrath", "boss"};

// One sequence of frame functions: name1 to nameN, each thinking the next, the last `last`.
void AppendFrames(std::string& out, std::string_view prefix, std::string_view sequence, int count,
                  const std::string& last, const std::string& body_first, const std::string& body) {
  // With "ogre", "pain", 6 and "ogre_run1" the first line starts as `void() ogre_pain1 = [$pain1,
  // ogre_pain2]` and the sixth thinks ogre_run1. A header sets the model's frame and schedules the
  // next function 0.1 seconds ahead, so a sequence runs at ten frames a second until another
  // function sets `think`.
  for (int i = 1; i <= count; ++i) {
    // Passing the sequence's own first function as `last` makes a loop, as standing, walking and
    // running do; another name hands over to that sequence.
    const std::string next = i < count ? std::string(prefix) + "_" + std::string(sequence) + Number(i + 1) : last;
    out += Fill("void() %P%_%S%%I% = [$%S%%I%, %NEXT%] { %BODY% };\n",
                {{"P", std::string(prefix)},
                 {"S", std::string(sequence)},
                 {"I", Number(i)},
                 {"NEXT", next},
                 {"BODY", i == 1 ? body_first : body}});
  }
}

// Writes a complete monster under one prefix: the missile code, the frame functions of six
// sequences and then the handlers and the spawn function. The order follows the uses, since the
// attack frames call the fire function and the handlers name the frames. The base program uses it
// once per file and a patch once, because the `$frame` names carry no prefix.
void AppendMonster(std::string& out, std::string_view prefix, BenchRandom& random) {
  const std::string p(prefix);
  // The entries of a braced list are evaluated from left to right, so damage, radius and speed are
  // drawn in the order written. Reordering them would change the generated text.
  out += Fill(kMonsterHead, {{"P", p},
                             {"TITLE", "a monster of the level"},
                             {"DAMAGE", Number(random.Between(8, 30))},
                             {"RADIUS", Number(random.Between(20, 80))},
                             {"SPEED", Number(random.Between(300, 900))}});
  out += "\n";
  // Drawn once per monster, so that all frames of a sequence move by the same distance.
  const std::string walk = Number(random.Between(2, 9));
  const std::string run = Number(random.Between(8, 20));
  // The counts here and in the loops below must match the `$frame` lines of the head: 8 standing,
  // 12 walking, 8 running, 9 attack, 6 pain and 10 death frames. Frame names are numbered from 0
  // in the order listed, so `$walk1` is 8, `$run1` 20 and `$atta1` 28, which is also the order the
  // model's frames must have.
  AppendFrames(out, p, "stand", 8, p + "_stand1", "ai_stand();", "ai_stand();");
  // Only the first of the 12 walking frames carries the idle sound, so its chance of 0.2 is taken
  // once per round of about 1.2 seconds.
  AppendFrames(out, p, "walk", 12, p + "_walk1",
               "ai_walk(" + walk + "); if (random() < 0.2) sound(self, CHAN_VOICE, \"" + p +
                   "/idle.wav\", 1, ATTN_IDLE);",
               "ai_walk(" + walk + ");");
  AppendFrames(out, p, "run", 8, p + "_run1", "ai_run(" + run + ");", "ai_run(" + run + ");");
  // The attack: turn, fire in the middle, and fire again at skill 3.
  for (int i = 1; i <= 9; ++i) {
    std::string body = "ai_face();";
    // Frame 5 of 9 fires, so the missile leaves about 0.4 seconds after the attack begins.
    if (i == 5) body += " " + p + "_fire();";
    // The header sets `think` to the running sequence before the body runs, so SUB_CheckRefire can
    // replace it with the first attack frame. It does so once, marking `cnt`, until
    // SUB_AttackFinished clears the mark.
    if (i == 9) body += " SUB_CheckRefire(" + p + "_atta1);";
    const std::string next = i < 9 ? p + "_atta" + Number(i + 1) : p + "_run1";
    out += Fill("void() %P%_atta%I% = [$atta%I%, %NEXT%] { %BODY% };\n",
                {{"P", p}, {"I", Number(i)}, {"NEXT", next}, {"BODY", body}});
  }
  // Only the first frame's step back varies between monsters; a handler that enters at frame 3 or
  // 5 skips it and gets steps of 1.
  AppendFrames(out, p, "pain", 6, p + "_run1", "ai_pain(" + Number(random.Between(1, 6)) + ");", "ai_pain(1);");
  for (int i = 1; i <= 10; ++i) {
    // The last frame thinks itself, so the corpse stays in its final pose.
    const std::string next = i < 10 ? p + "_death" + Number(i + 1) : p + "_death10";
    std::string body;
    // The corpse stops blocking in the second frame, about 0.1 seconds after the fall begins.
    // AppendFrames can vary only the first body, so a sequence with changes in its middle needs a
    // loop of its own.
    if (i == 2) body = "self.solid = SOLID_NOT;";
    if (i == 4) body = "ai_back(" + Number(random.Between(2, 8)) + ");";
    // With an empty body the header alone does the work of the frame; eight of the ten frames are
    // like that.
    out += Fill("void() %P%_death%I% = [$death%I%, %NEXT%] { %BODY% };\n",
                {{"P", p}, {"I", Number(i)}, {"NEXT", next}, {"BODY", body}});
  }
  // Health is a multiple of 10, so dividing by 5 leaves no remainder: 250 gives a gib limit of 50,
  // and a blow that leaves health at -60 bursts the body while one that leaves -40 plays the death
  // frames.
  const int health = random.Between(5, 60) * 10;
  out += Fill(kMonsterTail, {{"P", p}, {"GIB", Number(health / 5)}, {"HEALTH", Number(health)}});
}

// The weapon's ammo number is used twice, to refuse the shot and to pay for it, so firing cannot
// take the shells below zero. Each bullet has its own traceline of about 2,048 units and its own
// call of T_Damage, so 10 bullets of 6 that all hit hand over 60 in all. Spread and delay are
// filled in as digits after the point.
void AppendWeapon(std::string& out, std::string_view prefix, BenchRandom& random) {
  out += Fill(kWeapon, {{"P", std::string(prefix)},
                        {"DAMAGE", Number(random.Between(3, 12))},
                        {"AMMO", Number(random.Between(1, 3))},
                        {"KICK", Number(random.Between(1, 4))},
                        {"SHOTS", Number(random.Between(1, 14))},
                        {"SPREAD", Number(random.Between(1, 9))},
                        {"DELAY", Number(random.Between(1, 9))}});
}

// The count and the wait are defaults that apply when the map sets none. With a count of 3 the
// first two visits report 2 and 1 more to go, and the third reports completion and removes the
// trigger 0.1 seconds later; targets fire at every counted visit. The wait keeps a player who
// stays in the trigger from being counted again at once. The title lands inside a QuakeC string,
// so it must not contain a quotation mark.
void AppendTrigger(std::string& out, std::string_view prefix, BenchRandom& random) {
  out += Fill(kTrigger, {{"P", std::string(prefix)},
                         {"TITLE", "The " + std::string(prefix) + " run"},
                         {"WAIT", Number(random.Between(1, 5))},
                         {"COUNT", Number(random.Between(2, 9))}});
}

// The heal type goes to T_Heal as its `ignore` argument. With a heal of 25, a player at 90 of 100
// ends at 100 under type 0 and at 115 under type 1, which stops only at 250; under type 0 a player
// at full health leaves the item lying. A taken item is not removed but loses its model and
// solidity, and the respawn function restores the model kept in `mdl`.
void AppendItem(std::string& out, std::string_view prefix, BenchRandom& random) {
  out += Fill(kItem, {{"P", std::string(prefix)},
                      {"RESPAWN", Number(random.Between(10, 40))},
                      {"HEAL", Number(random.Between(5, 50))},
                      {"HEALTYPE", Number(random.Between(0, 1))}});
}

// The platform begins at its lower position and is driven by touch: the way up ends in the
// function that waits and then starts the way down, each leg passing its end function to
// SUB_CalcMove. Without a height from the map the travel is the model's height less 8, so a
// platform 128 high moves 120 and, at a speed of 200, takes 0.6 seconds. A touch at the top sets
// the remaining wait to one second.
void AppendPlatform(std::string& out, std::string_view prefix, BenchRandom& random) {
  out += Fill(kPlatform, {{"P", std::string(prefix)},
                          {"WAIT", Number(random.Between(1, 5))},
                          {"SPEED", Number(random.Between(100, 300))}});
}

void AppendUtilities(std::string& out, std::string_view prefix, BenchRandom& random) {
  // Drawn once because four limits build on it. A step of 5 gives 5, 10, 20 and 40, and the rank
  // function returns at the first limit above the number, so 12 frags make a sergeant; the limits
  // must rise for that to work.
  const int step = random.Between(3, 10);
  // The blend weights add up to 1: a mix of 3 weighs 100 and 200 as 30 + 140 = 170, which a limit
  // of 150 cuts to 150; the same limit holds below zero.
  out += Fill(kUtilities, {{"P", std::string(prefix)},
                           {"STEP", Number(step)},
                           {"STEP2", Number(step * 2)},
                           {"STEP3", Number(step * 4)},
                           {"STEP4", Number(step * 8)},
                           {"MIX", Number(random.Between(1, 9))},
                           {"LIMIT", Number(random.Between(50, 500))},
                           {"UP", Number(random.Between(0, 32))}});
}

using ModuleWriter = void (*)(std::string&, std::string_view, BenchRandom&);
// Callers take the modules by index, BenchBaseProgram each once per monster and MakePatch round
// and round until the patch is large enough. A change of order or length therefore changes the
// text of the base program and of patches alike. AppendMonster has the same signature but is not
// listed, so a patch gets exactly one monster.
constexpr std::array<ModuleWriter, 5> kSmallModules = {AppendWeapon, AppendTrigger, AppendItem, AppendPlatform,
                                                       AppendUtilities};

// The declarations at the head of a patch: its fields, globals and a constant.
std::string PatchDeclarations(std::string_view prefix, int index) {
  // The fields and the counter are used by the replacements and the bound functions, so this text
  // has to come first in a patch. The number shown and stored as the version counts from 1, one
  // more than the index.
  return Fill(R"qc(// Patch %N%: the %P%, with its monster, weapons, triggers and helpers.
.float %P%_charge;
.float %P%_shielded;
.float %P%_aiming;
.vector %P%_target;
.entity %P%_owner;
float %P%_count;
entity %P%_last;
string %P%_message;
float %P%_VERSION = %N%;
)qc",
              {{"P", std::string(prefix)}, {"N", Number(index + 1)}});
}

// Two keys go to each patch, so the 30 keys last for 15 patches; index 15 starts again at "k" and
// "j", the keys of index 0. PatchBindings writes the length as a plain 30, which must change along
// with this list.
const char* const kKeys[] = {"k", "j", "l", "o", "p", "u", "i", "y", "h", "g", "n", "m", "b", "v", "c", "x", "z",
                             "t", "r", "q", "1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};

// Index 3, for example, takes keys 6 and 7, "i" and "y". Every fourth patch also binds a function
// key, to a command string instead of a function: indexes 0, 4, 8, 12 and 16 get F1 to F5. Only
// the first patch has an AUTOEXEC line.
std::string PatchBindings(std::string_view prefix, int index) {
  const std::string p(prefix);
  std::string text = Fill("BIND \"%K%\", \"%P%: use it\", %P%_activate;\n", {{"P", p}, {"K", kKeys[(2 * index) % 30]}});
  // Both bound names must exist in kBoundFunctions. The aim function takes a number, non-zero to
  // aim and zero to let go, which fits a key that is held; the other function takes none.
  text += Fill("BIND \"%K%\", \"%P%: aim while held\", %P%_aim;\n", {{"P", p}, {"K", kKeys[(2 * index + 1) % 30]}});
  if (index % 4 == 0) text += Fill("BIND \"F%N%\", \"Quick save\", \"save quick\";\n", {{"N", Number(index / 4 + 1)}});
  if (index == 0) text += Fill("AUTOEXEC \"echo %P% ready; \", %P%_activate;\n", {{"P", p}});
  return text;
}

// Builds the text from the index and the size alone, so a patch is the same however many others
// are made. The portable part collects the declarations, utilities, monster, filler modules and
// bound functions; the full text is that same part followed by the replacements and the bindings.
BenchPatch MakePatch(int index, std::size_t bytes_each) {
  // A seed per patch keeps the patches independent: more draws in one leave the others as they
  // were.
  BenchRandom random(0x5EED0000u + static_cast<std::uint64_t>(index));
  std::string prefix(kThemes[static_cast<std::size_t>(index) % kThemes.size()]);
  // Past the end of the themes a number keeps the prefixes distinct: index 20 becomes "lantern1"
  // and index 45 "mine2".
  if (index >= static_cast<int>(kThemes.size())) prefix += Number(index / static_cast<int>(kThemes.size()));
  BenchPatch patch;
  patch.name = prefix;
  std::string& portable = patch.portable;
  portable = PatchDeclarations(prefix, index);
  // Must be written under the plain prefix and ahead of the bound functions, which call its
  // `_ahead`, `_count_monsters` and `_report`. The monster can share the prefix because the two
  // define no name in common.
  AppendUtilities(portable, prefix, random);
  AppendMonster(portable, prefix, random);
  // The replacements, bound functions and bindings are made before the filler modules although
  // they are placed behind them: their sizes count towards the target, and their numbers are drawn
  // before the loop, so another `bytes_each` changes only how many filler modules there are.
  const std::string replaced = Fill(kReplacements, {{"P", prefix},
                                                    {"LIMIT", Number(random.Between(50, 200))},
                                                    {"RATE", Number(random.Between(2, 20))},
                                                    {"BONUS", Number(random.Between(1, 9))}});
  // A use costs charge, which the replaced PlayerPreThink fills up to its limit. The limit is
  // drawn from 50 upwards and the cost up to 50, so a full charge is enough for a use; at a rate
  // of 10 a second, a cost of 30 is earned in 3 seconds.
  const std::string bound = Fill(kBoundFunctions, {{"P", prefix},
                                                   {"COST", Number(random.Between(10, 50))},
                                                   {"LENGTH", Number(random.Between(2, 10))},
                                                   {"RANGE", Number(random.Between(128, 1024))}});
  const std::string bindings = PatchBindings(prefix, index);
  // Further modules of the patch's own, each under a name of its own, until the patch has its size.
  for (int module = 0; portable.size() + bound.size() + replaced.size() + bindings.size() < bytes_each; ++module) {
    // Letter and number together do not repeat: module 0 is "_a0", 25 "_z0" and 26 "_a1". Without
    // its own name a second weapon would define the same functions again, and even the first would
    // clash with the monster, since both templates define `_fire`.
    const std::string name = prefix + "_" + std::string(1, static_cast<char>('a' + module % 26)) + Number(module / 26);
    // Whole modules are added while the sum is too small, so a patch ends at or above
    // `bytes_each`, over it by less than the last module's length. One that is already large
    // enough gets none. The cycle may stop anywhere, since no filler module calls another.
    kSmallModules[static_cast<std::size_t>(module) % kSmallModules.size()](portable, name, random);
  }
  portable += bound;
  // The bindings name functions and the replacements read fields, so both follow the part that
  // defines them.
  patch.text = portable + replaced + bindings;
  return patch;
}

}  // namespace

// The files are listed in the order in which their contents depend on each other: definitions,
// then the helpers that use them, then 14 monster files that use both and not one another.
BaseProgramSources BenchBaseProgram() {
  BaseProgramSources sources;
  // Both texts go into one file, so the program's own fields and globals follow directly on the
  // engine's.
  sources.files.emplace_back("defs.qc", std::string(test::kQuakeSystemDefs) + kDefinitions);
  sources.files.emplace_back("subs.qc", kCoreCode);
  // One stream runs through the whole list, so a change to one monster's draws alters the monsters
  // after it.
  BenchRandom random(0xBA5E);
  // A file per monster, as Quake keeps them: the frame names of "$frame" belong to their file.
  for (const std::string_view monster : kBaseMonsters) {
    std::string code;
    AppendMonster(code, monster, random);
    const std::string name(monster);
    for (std::size_t k = 0; k < kSmallModules.size(); ++k) {
      // Names run from "army_a", a weapon, to "army_e", the utilities, so the 14 monsters bring 70
      // small modules. The suffix keeps the weapon's `_fire` apart from the monster's own.
      kSmallModules[k](code, name + "_" + std::string(1, static_cast<char>('a' + k)), random);
    }
    sources.files.emplace_back(name + ".qc", std::move(code));
  }
  return sources;
}

// A longer list begins with the same patches as a shorter one; a count of zero gives an empty
// list.
std::vector<BenchPatch> BenchPatches(int count, std::size_t bytes_each) {
  std::vector<BenchPatch> patches;
  for (int i = 0; i < count; ++i) patches.push_back(MakePatch(i, bytes_each));
  return patches;
}

// Holds the portable patches in three ways: as files of their own, as files behind those of the
// base program, and as pairs of name and text. `whole` can list them all in one program because
// each patch has its own prefix and none of the portable parts replaces a base function.
PortablePatches BenchPortablePatches() {
  PortablePatches portable;
  portable.whole = BenchBaseProgram().files;
  // The numbers are the same as the defaults `patches` and `patch_bytes` of BenchScale. The size
  // is that of the full text, so a portable part alone is shorter by the replacements and
  // bindings.
  for (const BenchPatch& patch : BenchPatches(20, 20000)) {
    portable.bodies.emplace_back(patch.name + ".qc", patch.portable);
    // Appended behind the base files, whose definitions and helpers each patch uses.
    portable.whole.emplace_back(patch.name + ".qc", patch.portable);
    portable.patches.push_back({patch.name, patch.portable});
  }
  return portable;
}

// Counts a last line that has no line feed: "a\nb" is 2 lines, "a\n" is 1 and an empty text 0. The
// test for empty text must come first, since `back` needs a character.
std::size_t CountLines(const std::string& text) {
  const auto feeds = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  return feeds + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

}  // namespace bldosrt::bench
